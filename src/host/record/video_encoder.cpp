/*
 * Turns a run's pictures and sound into one container file with libavcodec and libavformat. A
 * picture goes from the scaled RGB buffer through colour conversion into a reused frame, and
 * samples collect until they fill an audio frame; both end in Drain, which hands the finished
 * packets to the muxer. The muxer writes through callbacks into the atomic file. Picture and
 * sample counters supply the timestamps, so time comes from the order and number of calls rather
 * than from a clock. Finish has to run last: it flushes both encoders, writes the trailer and
 * commits the file.
 */
#include "host/record/video_encoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <vector>

#include "host/atomic_file.h"
#include "host/record/picture_scale.h"

namespace lum {
namespace {

std::string AvText(int error) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(error, text, sizeof text);
  return text;
}

void Check(int result, const std::string& what) {
  if (result < 0) throw VideoError(what + ": " + AvText(result));
}

// The machine's 16-bit samples, rounded as the WAV rounds them.
int16_t ToPcm16(float v) {
  // The clamp comes before the cast, since converting an out-of-range float to an integer is
  // undefined. 1.0 gives 32767, -1.0 gives -32767, and 0.5 gives 16383.5, which the default
  // rounding mode takes to the even 16384.
  const float scaled = std::nearbyint(v * 32767.0f);
  return static_cast<int16_t>(std::clamp(scaled, -32768.0f, 32767.0f));
}

struct CodecDeleter {
  void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameDeleter {
  void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketDeleter {
  void operator()(AVPacket* p) const { av_packet_free(&p); }
};
using CodecPtr = std::unique_ptr<AVCodecContext, CodecDeleter>;
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;

}  // namespace

// The raw FFmpeg pointers are owned here and released by Close; the smart pointers free
// themselves. The muxer's I/O context holds this object's address, so an Impl must stay where it
// was built.
struct VideoEncoder::Impl {
  std::string path;
  AtomicFile file;
  uint64_t position = 0;
  std::vector<uint8_t> io_buffer_keep;
  AVIOContext* io = nullptr;
  AVFormatContext* muxer = nullptr;
  CodecPtr video, audio;
  AVStream* video_stream = nullptr;
  AVStream* audio_stream = nullptr;
  FramePtr picture, samples;
  std::unique_ptr<AVPacket, PacketDeleter> packet{av_packet_alloc()};
  SwsContext* to_yuv = nullptr;
  PictureScale scale;
  std::vector<uint8_t> rgb;
  bool have_picture = false;
  int64_t next_picture = 0;  // the time of the next picture, in 1 / fps
  int64_t last_sent = -1;
  int fps = 60;
  int64_t next_sample = 0;
  std::vector<float> pending;  // samples short of a whole audio frame
  bool finished = false;

  Impl(const std::string& p, const VideoFormat& format, const VideoSettings& s);
  ~Impl();
  void OpenVideo(const VideoFormat& format, const VideoSettings& s);
  void OpenAudio(const VideoFormat& format, const VideoSettings& s);
  CodecPtr NewCodec(const char* name);
  void OpenCodec(AVCodecContext* c, AVDictionary** options, AVStream*& stream);
  void ConvertPicture();
  void EncodePicture();
  void SkipPicture();
  void EncodeSamples(const float* data, int count);
  void Drain(AVCodecContext* c, AVStream* stream, AVFrame* frame);
  void Close();

  static int WritePacket(void* opaque, uint8_t* buf, int size);
  static int64_t Seek(void* opaque, int64_t offset, int whence);
};

int VideoEncoder::Impl::WritePacket(void* opaque, uint8_t* buf, int size) {
  auto* self = static_cast<Impl*>(opaque);
  const WriteResult r = self->file.WriteAt(self->position, {buf, static_cast<size_t>(size)});
  // An errno value goes back as a negative FFmpeg error, and the position stays put unless the
  // write succeeded.
  if (!r.ok()) return AVERROR(r.error);
  self->position += static_cast<uint64_t>(size);
  return size;
}

int64_t VideoEncoder::Impl::Seek(void* opaque, int64_t offset, int whence) {
  auto* self = static_cast<Impl*>(opaque);
  switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE:
      return -1;  // the muxers do without
    case SEEK_SET:
      break;
    case SEEK_CUR:
      offset += static_cast<int64_t>(self->position);
      break;
    default:
      return AVERROR(EINVAL);
  }
  // Checked after SEEK_CUR has been made absolute, because a negative offset would wrap in the
  // unsigned position.
  if (offset < 0) return AVERROR(EINVAL);
  self->position = static_cast<uint64_t>(offset);
  return offset;
}

VideoEncoder::Impl::Impl(const std::string& p, const VideoFormat& format, const VideoSettings& s)
    : path(p), file(std::filesystem::path(p)), scale(s.width_px, s.height_px), fps(s.fps) {
  if (!file.status().ok()) throw VideoError(path + ": " + file.status().Message());
  if (!packet) throw VideoError(path + ": out of memory");
  av_log_set_level(AV_LOG_ERROR);  // the encoders' statistics are not ours to print
  Check(avformat_alloc_output_context2(&muxer, nullptr, format.container, nullptr), path);
  // Both streams must exist before the header is written, and writing the header may change their
  // time bases.
  OpenVideo(format, s);
  OpenAudio(format, s);
  constexpr int kIoBuffer = 1 << 16;
  auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBuffer));
  if (!buffer) throw VideoError(path + ": out of memory");
  io = avio_alloc_context(buffer, kIoBuffer, 1, this, nullptr, &WritePacket, &Seek);
  if (!io) {
    av_free(buffer);
    throw VideoError(path + ": out of memory");
  }
  io->seekable = AVIO_SEEKABLE_NORMAL;
  muxer->pb = io;
  muxer->flags |= AVFMT_FLAG_BITEXACT;  // the same run, the same file
  Check(avformat_write_header(muxer, nullptr), path + ": writing the header");
}

CodecPtr VideoEncoder::Impl::NewCodec(const char* name) {
  const AVCodec* codec = avcodec_find_encoder_by_name(name);
  if (!codec) throw VideoError(path + ": this FFmpeg has no " + name + " encoder");
  CodecPtr c(avcodec_alloc_context3(codec));
  if (!c) throw VideoError(path + ": out of memory");
  // Such containers keep codec setup data in their own header, so the encoder must be told before
  // it is opened.
  if (muxer->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  c->flags |= AV_CODEC_FLAG_BITEXACT;
  return c;
}

void VideoEncoder::Impl::OpenCodec(AVCodecContext* c, AVDictionary** options, AVStream*& stream) {
  const int opened = avcodec_open2(c, c->codec, options);
  av_dict_free(options);
  Check(opened, path + ": opening the " + c->codec->name + " encoder");
  stream = avformat_new_stream(muxer, nullptr);
  if (!stream) throw VideoError(path + ": out of memory");
  stream->time_base = c->time_base;
  Check(avcodec_parameters_from_context(stream->codecpar, c), path);
}

void VideoEncoder::Impl::OpenVideo(const VideoFormat& format, const VideoSettings& s) {
  video = NewCodec(format.video_encoder);
  AVCodecContext* c = video.get();
  c->width = s.width_px;
  c->height = s.height_px;
  c->time_base = {1, s.fps};
  c->framerate = {s.fps, 1};
  c->sample_aspect_ratio = {1, 1};
  c->gop_size = 20;     // pictures sent (still screens are left out)
  c->max_b_frames = 0;  // each picture at its own time, in order
  c->thread_count = 0;
  AVDictionary* options = nullptr;
  if (format.lossless) {
    c->pix_fmt = AV_PIX_FMT_0RGB32;  // the screen's colours exactly
    av_dict_set(&options, "level", "3", 0);
    // One thread: FFV1's slice threads race on shared state (seen by the
    // thread sanitizer), and only the pictures that changed are encoded.
    c->thread_count = 1;
  } else {
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    // These tags match swscale's default output for this conversion, BT.601 coefficients in
    // limited range; other tags would make players show shifted colours.
    c->colorspace = AVCOL_SPC_SMPTE170M;
    c->color_range = AVCOL_RANGE_MPEG;
    if (std::string(format.video_encoder) == "libx264") {
      av_dict_set(&options, "preset", "superfast", 0);
      av_dict_set(&options, "crf", "16", 0);
    } else {
      av_dict_set(&options, "deadline", "realtime", 0);
      av_dict_set(&options, "cpu-used", "8", 0);
      av_dict_set(&options, "row-mt", "1", 0);
      av_dict_set(&options, "crf", "20", 0);
      c->bit_rate = 0;
    }
    to_yuv = sws_getContext(s.width_px, s.height_px, AV_PIX_FMT_RGB24, s.width_px, s.height_px,
                            AV_PIX_FMT_YUV420P, SWS_AREA | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INP,
                            nullptr, nullptr, nullptr);
    if (!to_yuv) throw VideoError(path + ": cannot convert the colours");
  }
  OpenCodec(c, &options, video_stream);
  video_stream->avg_frame_rate = c->framerate;
  picture.reset(av_frame_alloc());
  if (!picture) throw VideoError(path + ": out of memory");
  picture->format = c->pix_fmt;
  picture->width = c->width;
  picture->height = c->height;
  Check(av_frame_get_buffer(picture.get(), 0), path);
  // All zero is black, which RepeatPicture relies on when it comes before the first AddPicture.
  rgb.assign(static_cast<size_t>(s.width_px) * s.height_px * 3, 0);
}

void VideoEncoder::Impl::OpenAudio(const VideoFormat& format, const VideoSettings& s) {
  audio = NewCodec(format.audio_encoder);
  AVCodecContext* c = audio.get();
  c->sample_rate = static_cast<int>(s.sample_rate);
  c->time_base = {1, c->sample_rate};
  av_channel_layout_default(&c->ch_layout, 1);
  const std::string name = format.audio_encoder;
  // The planar and interleaved float formats lay out mono alike, so EncodeSamples fills data[0]
  // the same way for both.
  c->sample_fmt = name == "aac"    ? AV_SAMPLE_FMT_FLTP
                  : name == "flac" ? AV_SAMPLE_FMT_S16
                                   : AV_SAMPLE_FMT_FLT;
  if (!format.lossless) c->bit_rate = name == "aac" ? 160000 : 128000;
  AVDictionary* options = nullptr;
  // Short Opus frames: the last one, filled up with silence, overshoots the
  // end by less than a picture.
  if (name == "libopus") av_dict_set(&options, "frame_duration", "10", 0);
  OpenCodec(c, &options, audio_stream);
  samples.reset(av_frame_alloc());
  if (!samples) throw VideoError(path + ": out of memory");
  samples->format = c->sample_fmt;
  samples->sample_rate = c->sample_rate;
  Check(av_channel_layout_copy(&samples->ch_layout, &c->ch_layout), path);
  // A frame_size of 0 means the encoder takes any length; AddSamples uses the same 4096, so its
  // blocks fit this buffer.
  samples->nb_samples = c->frame_size > 0 ? c->frame_size : 4096;
  Check(av_frame_get_buffer(samples.get(), 0), path);
}

// Sends one frame and takes out every packet that is ready, so the encoder has room for the next
// send. A null frame starts the flush, after which the loop runs until AVERROR_EOF. An encoder
// that needs more input answers EAGAIN, which is no failure.
void VideoEncoder::Impl::Drain(AVCodecContext* c, AVStream* stream, AVFrame* frame) {
  Check(avcodec_send_frame(c, frame), path + ": encoding");
  for (;;) {
    const int got = avcodec_receive_packet(c, packet.get());
    if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return;
    Check(got, path + ": encoding");
    // Encoder ticks become stream ticks: with a stream base of 1/1000, picture 30 at 60 fps gets
    // time 500.
    av_packet_rescale_ts(packet.get(), c->time_base, stream->time_base);
    packet->stream_index = stream->index;
    // Takes over the packet's data and leaves the packet blank for the next round; it also orders
    // audio and video packets by time.
    Check(av_interleaved_write_frame(muxer, packet.get()), path + ": writing");
  }
}

void VideoEncoder::Impl::ConvertPicture() {
  // The encoder may still hold the last picture's buffer; this gives the frame a new one in that
  // case, so the older picture is not overwritten.
  Check(av_frame_make_writable(picture.get()), path);
  if (to_yuv) {
    const uint8_t* planes[1] = {rgb.data()};
    const int strides[1] = {3 * picture->width};
    sws_scale(to_yuv, planes, strides, 0, picture->height, picture->data, picture->linesize);
  } else {
    for (int y = 0; y < picture->height; ++y) {
      const uint8_t* in = rgb.data() + static_cast<size_t>(y) * picture->width * 3;
      // Rows in the frame may be padded, so each starts at a multiple of linesize, not of width ×
      // 4.
      uint8_t* out = picture->data[0] + static_cast<ptrdiff_t>(y) * picture->linesize[0];
      for (int x = 0; x < picture->width; ++x, in += 3, out += 4) {
        out[0] = in[2];  // B, G, R, unused in memory
        out[1] = in[1];
        out[2] = in[0];
        out[3] = 0;
      }
    }
  }
}

void VideoEncoder::Impl::EncodePicture() {
  // The encoder keeps its own reference: the same picture goes again with
  // its new time.
  picture->pts = next_picture++;
  last_sent = picture->pts;
  Drain(video.get(), video_stream, picture.get());
}

void VideoEncoder::Impl::SkipPicture() {
  // A picture like the last one is left out (each picture lasts until the
  // next one's time), but once a second one is sent all the same, so a
  // player can seek into a still screen.
  if (next_picture - last_sent >= fps) {
    // At 60 fps, with picture 0 sent, 1 to 59 are left out and 60 is encoded.
    EncodePicture();
  } else {
    ++next_picture;
  }
}

void VideoEncoder::Impl::EncodeSamples(const float* data, int count) {
  // A replacement buffer is sized by the current nb_samples, so a short block may only come last,
  // as it does from Finish.
  Check(av_frame_make_writable(samples.get()), path);
  samples->nb_samples = count;
  if (samples->format == AV_SAMPLE_FMT_S16) {
    auto* out = reinterpret_cast<int16_t*>(samples->data[0]);
    for (int i = 0; i < count; ++i) out[i] = ToPcm16(data[i]);
  } else {
    std::copy(data, data + count, reinterpret_cast<float*>(samples->data[0]));
  }
  samples->pts = next_sample;
  next_sample += count;
  Drain(audio.get(), audio_stream, samples.get());
}

// Runs from Finish and again from the destructor, so each pointer is nulled once freed.
void VideoEncoder::Impl::Close() {
  if (to_yuv) sws_freeContext(to_yuv);
  to_yuv = nullptr;
  if (muxer) avformat_free_context(muxer);
  muxer = nullptr;
  if (io) {
    // avio_context_free leaves the buffer alone, and libavformat may have replaced the one first
    // allocated, so the current one is freed.
    av_freep(&io->buffer);
    avio_context_free(&io);
  }
}

VideoEncoder::Impl::~Impl() {
  Close();
}

VideoEncoder::VideoEncoder(const std::string& path, const VideoFormat& format,
                           const VideoSettings& settings)
    : impl_(std::make_unique<Impl>(path, format, settings)) {}

VideoEncoder::~VideoEncoder() = default;

void VideoEncoder::AddPicture(const Frame& frame) {
  impl_->scale.Draw(frame, impl_->rgb);
  impl_->ConvertPicture();
  impl_->have_picture = true;
  impl_->EncodePicture();
}

void VideoEncoder::RepeatPicture() {
  if (!impl_->have_picture) {
    impl_->ConvertPicture();  // black
    impl_->have_picture = true;
    impl_->EncodePicture();
    return;
  }
  impl_->SkipPicture();
}

void VideoEncoder::AddSamples(const float* data, size_t count) {
  Impl& m = *impl_;
  const int whole = m.audio->frame_size > 0 ? m.audio->frame_size : 4096;
  m.pending.insert(m.pending.end(), data, data + count);
  size_t used = 0;
  // With frames of 1024 and 300 samples pending, 2000 new ones give two frames and leave 252. The
  // sent part is erased once, after the loop, to save moving the rest each time.
  while (m.pending.size() - used >= static_cast<size_t>(whole)) {
    m.EncodeSamples(m.pending.data() + used, whole);
    used += whole;
  }
  m.pending.erase(m.pending.begin(), m.pending.begin() + static_cast<ptrdiff_t>(used));
}

void VideoEncoder::Finish() {
  Impl& m = *impl_;
  if (m.finished) return;
  // Set before the work, so a Finish that threw is not tried again.
  m.finished = true;
  if (!m.pending.empty()) {
    // An encoder that takes whole frames only gets the last one filled up
    // with silence.
    const bool small_last = m.audio->codec->capabilities &
                            (AV_CODEC_CAP_SMALL_LAST_FRAME | AV_CODEC_CAP_VARIABLE_FRAME_SIZE);
    if (!small_last) m.pending.resize(m.audio->frame_size, 0.0f);
    m.EncodeSamples(m.pending.data(), static_cast<int>(m.pending.size()));
    m.pending.clear();
  }
  // With picture 0 sent and 1 to 9 left out, next_picture is 10: it steps back to 9, that time is
  // encoded, and the count is 10 again.
  if (m.have_picture && m.last_sent != m.next_picture - 1) {
    // The last picture at the last time, so the video lasts to its end.
    --m.next_picture;
    m.EncodePicture();
  }
  // Both encoders have to be emptied before the trailer, since no packet can follow it.
  m.Drain(m.video.get(), m.video_stream, nullptr);
  m.Drain(m.audio.get(), m.audio_stream, nullptr);
  Check(av_write_trailer(m.muxer), m.path + ": finishing");
  // The I/O context buffers its writes, so a failed one may show only in this lasting error.
  Check(m.io->error, m.path + ": writing");
  m.Close();
  const WriteResult r = m.file.Commit();
  if (!r.ok()) throw VideoError(m.path + ": " + r.Message());
}

// Counts left-out pictures too, since each one takes up a time.
uint64_t VideoEncoder::pictures() const {
  return static_cast<uint64_t>(impl_->next_picture);
}

}  // namespace lum
