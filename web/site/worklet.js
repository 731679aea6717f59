// The speaker on the audio thread: takes the machine's samples from the ring
// in shared memory and counts what it took there, which is the position the
// machine's ticks are paced on. An empty ring plays silence and counts
// nothing, so what is heard is always the machine's next sample. While the
// page has suspended its sound the machine's pump takes the frames (they are
// silence); the first block played again hands the taking back to us.
class LuminotaSpeaker extends AudioWorkletProcessor {
  constructor() {
    super();
    this.words = null;
    this.recording = null;
    this.next = null;  // the count of frames taken after our last block
    this.port.onmessage = (event) => {
      const m = event.data;
      if (m.memory) {
        this.words = new Uint32Array(m.memory, m.layout, 5);
        this.samples = new Float32Array(m.memory, this.words[3], this.words[2]);
        this.capacity = this.words[2];
        if (m.record) this.recording = [];
      } else if (m.samples && this.recording) {
        // Everything taken since the page began, for a test to compare;
        // what the pump took while suspended as the silence it was.
        let total = 0;
        for (const block of this.recording) total += block.length;
        const all = new Float32Array(total);
        let at = 0;
        for (const block of this.recording) { all.set(block, at); at += block.length; }
        this.port.postMessage({ samples: all }, [all.buffer]);
      }
    };
  }

  process(inputs, outputs) {
    const out = outputs[0][0];
    if (!this.words) return true;
    if (Atomics.load(this.words, 4) !== 0) Atomics.store(this.words, 4, 0);
    const n = out.length;
    const written = Atomics.load(this.words, 0);
    const taken = Atomics.load(this.words, 1);
    if (this.recording && this.next !== null && taken !== this.next) {
      this.recording.push(new Float32Array((taken - this.next) >>> 0));
    }
    this.next = taken;
    if (((written - taken) >>> 0) < n) {
      out.fill(0);
      return true;
    }
    const at = taken % this.capacity;
    const first = Math.min(n, this.capacity - at);
    out.set(this.samples.subarray(at, at + first));
    if (first < n) out.set(this.samples.subarray(0, n - first), first);
    // The pump may have taken frames meanwhile: then this block is not ours.
    if (Atomics.compareExchange(this.words, 1, taken, (taken + n) >>> 0) !== taken) {
      out.fill(0);
      return true;
    }
    this.next = (taken + n) >>> 0;
    if (this.recording) this.recording.push(out.slice());
    return true;
  }
}

registerProcessor('luminota-speaker', LuminotaSpeaker);
