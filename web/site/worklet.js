// The speaker on the audio thread: takes the machine's samples from the ring
// in shared memory and counts what it took there, which is the position the
// machine's ticks are paced on. An empty ring plays silence and counts
// nothing, so what is heard is always the machine's next sample.
class LuminotaSpeaker extends AudioWorkletProcessor {
  constructor() {
    super();
    this.words = null;
    this.recording = null;
    this.port.onmessage = (event) => {
      const m = event.data;
      if (m.memory) {
        this.words = new Uint32Array(m.memory, m.layout, 4);
        this.samples = new Float32Array(m.memory, this.words[3], this.words[2]);
        this.capacity = this.words[2];
        if (m.record) this.recording = [];
      } else if (m.samples && this.recording) {
        // Everything taken since the page began, for a test to compare.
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
    const n = out.length;
    const written = Atomics.load(this.words, 0);
    const taken = Atomics.load(this.words, 1);
    if (((written - taken) >>> 0) < n) {
      out.fill(0);
      return true;
    }
    const at = taken % this.capacity;
    const first = Math.min(n, this.capacity - at);
    out.set(this.samples.subarray(at, at + first));
    if (first < n) out.set(this.samples.subarray(0, n - first), first);
    Atomics.store(this.words, 1, (taken + n) >>> 0);
    if (this.recording) this.recording.push(out.slice());
    return true;
  }
}

registerProcessor('luminota-speaker', LuminotaSpeaker);
