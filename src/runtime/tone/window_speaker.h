#pragma once
// The sound of the window in one piece, for the audio back end:
//
//   WindowSpeaker speaker(device_rate, volume);
//   services.tone.AddSpeakerSink(&speaker.timeline);
//   ToneOutputs outputs(options, &speaker.tap);     // --wav records what is played
//   outputs.AttachTo(services.tone);
//   host.StartMachine(&speaker.synth, &speaker.synth);  // the sound and its position
//
// With no device the tap stays empty. Stop the device before the speaker
// goes. The volume is applied here; the device
// must not scale again. The device's sample n is machine clock
// n × 1,193,182 / rate: no offset, the lead only decides how early events
// are known.
#include <cstdint>

#include "runtime/tone/sample_tap.h"
#include "runtime/tone/speaker_timeline.h"
#include "runtime/tone/square_synth.h"

namespace lum {

struct WindowSpeaker {
  WindowSpeaker(uint32_t sample_rate, float volume) : synth(timeline, sample_rate, volume) {
    synth.SetTap(&tap);
  }

  SpeakerTimeline timeline;
  SampleTap tap;
  SquareSynth synth;
};

}  // namespace lum
