#pragma once
// The speaker of an audio device in one piece: the events' way to the audio
// thread, the audio-thread side that renders them, and a tap of what it
// played. For the back end:
//
//   DeviceSpeaker speaker(device_rate, volume);
//   services.tone.AddSpeakerSink(&speaker.timeline);
//   ToneOutputs outputs(options, &speaker.tap);     // --wav records what is played
//   outputs.AttachTo(services.tone);
//   host.StartMachine(&speaker.audio_thread, &speaker.audio_thread);  // sound, position
//
// With no device the tap stays empty. Stop the device before the speaker
// goes. The volume is applied here; the device must not scale again. The device's sample n is
// machine clock n × 1,193,182 / rate: no offset, the lead only decides how early events are known.
#include <cstdint>

#include "runtime/tone/audio_thread_speaker.h"
#include "runtime/tone/sample_tap.h"
#include "runtime/tone/speaker_timeline.h"

namespace lum {

struct DeviceSpeaker {
  DeviceSpeaker(uint32_t sample_rate, float volume) : audio_thread(timeline, sample_rate, volume) {
    audio_thread.SetTap(&tap);
  }

  SpeakerTimeline timeline;
  SampleTap tap;
  AudioThreadSpeaker audio_thread;  // AudioSource and AudioPosition
};

}  // namespace lum
