#include "host/record/video_encoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "host/record/picture_scale.h"
#include "output/output_file.h"

namespace lum {
namespace {

std::string AvText(int error) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  if (av_strerror(error, text, sizeof text) < 0) return "error " + std::to_string(error);
  return text;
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
struct ResampleDeleter {
  void operator()(SwrContext* s) const { swr_free(&s); }
};
struct ConversionDeleter {
  void operator()(SwsContext* s) const { sws_freeContext(s); }
};
struct IoDeleter {
  void operator()(AVIOContext* io) const {
    av_freep(&io->buffer);
    avio_context_free(&io);
  }
};
struct MuxerDeleter {
  void operator()(AVFormatContext* m) const { avformat_free_context(m); }
};
using CodecPtr = std::unique_ptr<AVCodecContext, CodecDeleter>;
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;
using PacketPtr = std::unique_ptr<AVPacket, PacketDeleter>;

// RGB to the MP4's and the WebM's 4:2:0, in bands of rows on threads of
// its own: the bands meet where the rows of the colour planes do, so the
// pixels are those of one whole conversion.
// The options of the conversion from RGB to the MP4's and the WebM's
// 4:2:0, in bands of rows on threads of its own: the bands meet where the
// rows of the colour planes do, so the pixels are those of one whole
// conversion. The first failure, or 0.
int SetUpColourConversion(SwsContext* c, const VideoSettings& s) {
  // A picture's conversion is short beside its encoding: a few bands do.
  constexpr int kConversionThreads = 4;
  const std::pair<const char*, int64_t> options[] = {
      {"srcw", s.width_px},
      {"srch", s.height_px},
      {"src_format", AV_PIX_FMT_RGB24},
      {"dstw", s.width_px},
      {"dsth", s.height_px},
      {"dst_format", AV_PIX_FMT_YUV420P},
      {"sws_flags", SWS_AREA | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INP},
      {"threads", s.threads > 0 ? s.threads : kConversionThreads},
  };
  for (const auto& [name, value] : options) {
    if (const int set = av_opt_set_int(c, name, value, 0); set < 0) return set;
  }
  return sws_init_context(c, nullptr, nullptr);
}

}  // namespace

int CodecSampleRate(const int* rates, int rate) {
  if (!rates) return rate;
  int above = 0, below = 0;
  for (size_t i = 0; rates[i] != 0; ++i) {
    const int r = rates[i];
    if (r == rate) return rate;
    if (r > rate && (above == 0 || r < above)) above = r;
    if (r < rate && r > below) below = r;
  }
  return above != 0 ? above : below != 0 ? below : rate;
}

namespace {

// The lossless pictures coded a group at a time on encoders side by side.
// FFV1 codes each group's first picture as a key picture, which starts its
// coder's states afresh, so a group coded by an encoder of its own gets the
// bytes one encoder alone would have given it: the groups' packets, handed
// on in order, are that encoder's stream. Each encoder takes every
// count-th group, so it sees whole groups and keys where one encoder would.
class PictureGroups {
 public:
  using Write = std::function<void(AVCodecContext*, AVPacket*)>;
  // `coders`: opened alike; `write` takes the packets in order, on the
  // thread that calls Add and Finish.
  PictureGroups(std::string path, std::vector<CodecPtr> coders, Write write);
  ~PictureGroups();
  PictureGroups(const PictureGroups&) = delete;
  PictureGroups& operator=(const PictureGroups&) = delete;

  void Add(int64_t pts, std::shared_ptr<const Frame> frame);
  // Codes what is left and hands on every packet; throws VideoError.
  void Finish();

 private:
  struct Group {
    std::vector<std::pair<int64_t, std::shared_ptr<const Frame>>> pictures;
    std::vector<PacketPtr> packets;  // once done
    std::string failure;
    bool done = false;
  };
  struct Coder {
    Coder(int width_px, int height_px) : scale(width_px, height_px) {}
    CodecPtr codec;
    FramePtr picture;
    PictureScale scale;
    std::deque<std::shared_ptr<Group>> jobs;  // under lock_
    std::thread thread;
  };
  void Run(Coder& coder);
  void Stop();
  void Code(Coder& coder, Group& group) const;
  void Send();
  // Hands on the groups done at the front; with `wait`, waits for the
  // first one at least.
  void WriteDone(bool wait);

  std::string path_;
  Write write_;
  std::vector<std::unique_ptr<Coder>> coders_;
  int group_size_;
  std::shared_ptr<Group> filling_;
  size_t next_coder_ = 0;
  std::mutex lock_;
  std::condition_variable changed_;
  std::deque<std::shared_ptr<Group>> sent_;  // in order, not yet handed on
  bool closing_ = false;                     // under lock_
};

PictureGroups::PictureGroups(std::string path, std::vector<CodecPtr> coders, Write write)
    : path_(std::move(path)), write_(std::move(write)), group_size_(coders.front()->gop_size) {
  for (auto& c : coders) {
    auto coder = std::make_unique<Coder>(c->width, c->height);
    coder->picture.reset(av_frame_alloc());
    if (!coder->picture) throw VideoError(path_ + ": out of memory");
    coder->picture->format = c->pix_fmt;
    coder->picture->width = c->width;
    coder->picture->height = c->height;
    if (av_frame_get_buffer(coder->picture.get(), 0) < 0) {
      throw VideoError(path_ + ": out of memory");
    }
    coder->codec = std::move(c);
    coders_.push_back(std::move(coder));
  }
  try {
    for (auto& coder : coders_) coder->thread = std::thread([this, c = coder.get()] { Run(*c); });
  } catch (const std::exception&) {  // no thread, or no memory for one
    Stop();
    throw VideoError(path_ + ": cannot start the encoders' threads");
  }
}

PictureGroups::~PictureGroups() {
  Stop();
}

void PictureGroups::Stop() {
  {
    std::lock_guard guard(lock_);
    closing_ = true;
  }
  changed_.notify_all();
  for (auto& coder : coders_) {
    if (coder->thread.joinable()) coder->thread.join();
  }
}

void PictureGroups::Run(Coder& coder) {
  std::unique_lock guard(lock_);
  for (;;) {
    changed_.wait(guard, [&] { return !coder.jobs.empty() || closing_; });
    if (closing_) return;  // what is left is dropped
    const std::shared_ptr<Group> group = coder.jobs.front();
    guard.unlock();
    try {
      Code(coder, *group);
    } catch (const VideoError& e) {
      group->failure = e.what();
    } catch (const std::bad_alloc&) {
      group->failure = path_ + ": out of memory";
    }
    guard.lock();
    coder.jobs.pop_front();
    group->done = true;
    changed_.notify_all();
  }
}

void PictureGroups::Code(Coder& coder, Group& group) const {
  AVCodecContext* c = coder.codec.get();
  const auto check = [&](int result) {
    if (result == AVERROR(ENOMEM)) throw VideoError(path_ + ": out of memory");
    if (result < 0) throw VideoError(path_ + ": encoding: " + AvText(result));
  };
  for (const auto& [pts, frame] : group.pictures) {
    check(av_frame_make_writable(coder.picture.get()));
    coder.scale.DrawBgr0(*frame, coder.picture->data[0], coder.picture->linesize[0]);
    coder.picture->pts = pts;
    check(avcodec_send_frame(c, coder.picture.get()));
    for (;;) {
      PacketPtr packet(av_packet_alloc());
      if (!packet) throw VideoError(path_ + ": out of memory");
      const int got = avcodec_receive_packet(c, packet.get());
      if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) break;
      check(got);
      group.packets.push_back(std::move(packet));
    }
  }
}

void PictureGroups::Add(int64_t pts, std::shared_ptr<const Frame> frame) {
  if (!filling_) filling_ = std::make_shared<Group>();
  filling_->pictures.emplace_back(pts, std::move(frame));
  if (static_cast<int>(filling_->pictures.size()) == group_size_) Send();
  WriteDone(/*wait=*/sent_.size() > coders_.size());
}

void PictureGroups::Send() {
  Coder& coder = *coders_[next_coder_];
  next_coder_ = (next_coder_ + 1) % coders_.size();
  {
    std::lock_guard guard(lock_);
    coder.jobs.push_back(filling_);
    sent_.push_back(std::move(filling_));
  }
  filling_.reset();
  changed_.notify_all();
}

void PictureGroups::WriteDone(bool wait) {
  for (;;) {
    std::shared_ptr<Group> group;
    {
      std::unique_lock guard(lock_);
      if (wait && !sent_.empty()) changed_.wait(guard, [&] { return sent_.front()->done; });
      wait = false;
      if (sent_.empty() || !sent_.front()->done) return;
      group = std::move(sent_.front());
      sent_.pop_front();
    }
    if (!group->failure.empty()) throw VideoError(group->failure);
    // The packets' times are in every coder's time base alike.
    for (auto& packet : group->packets) write_(coders_.front()->codec.get(), packet.get());
  }
}

void PictureGroups::Finish() {
  if (filling_ && !filling_->pictures.empty()) Send();
  while (!sent_.empty()) WriteDone(/*wait=*/true);
  // FFV1 holds no picture back; the encoders are drained all the same.
  for (auto& coder : coders_) {
    AVCodecContext* c = coder->codec.get();
    if (avcodec_send_frame(c, nullptr) < 0) continue;
    PacketPtr packet(av_packet_alloc());
    if (!packet) throw VideoError(path_ + ": out of memory");
    while (avcodec_receive_packet(c, packet.get()) >= 0) write_(c, packet.get());
  }
}

}  // namespace

struct VideoEncoder::Impl {
  std::string path;
  OutputFile file;
  uint64_t position = 0;  // where the muxer writes next
  uint64_t written = 0;   // the bytes the file holds
  std::mutex mux_lock;    // the muxer and the file, shared by the two sides
  // Freed in the reverse order, each even when opening stopped half way:
  // the muxer before the writer it writes through.
  std::unique_ptr<AVIOContext, IoDeleter> io;
  std::unique_ptr<AVFormatContext, MuxerDeleter> muxer;
  CodecPtr video, audio;  // the lossless pictures' encoders are the groups' own
  AVStream* video_stream = nullptr;
  AVStream* audio_stream = nullptr;
  bool finished = false;

  // The picture side.
  FramePtr picture;
  PacketPtr video_packet{av_packet_alloc()};
  std::unique_ptr<SwsContext, ConversionDeleter> to_yuv;
  PictureScale scale;
  std::vector<uint8_t> rgb;
  FramePtr rgb_picture;                     // rgb, as the colour conversion takes it
  std::unique_ptr<PictureGroups> groups;    // lossless: written through the muxer
  std::shared_ptr<const Frame> last_frame;  // lossless: the picture to send
  bool have_picture = false;
  int64_t next_picture = 0;  // the time of the next picture, in 1 / fps
  int64_t last_sent = -1;
  int fps = 60;

  // The sound side.
  FramePtr samples;
  PacketPtr audio_packet{av_packet_alloc()};
  std::unique_ptr<SwrContext, ResampleDeleter> resample;  // when the codec needs another rate
  std::vector<float> resampled;
  int64_t next_sample = 0;
  std::vector<float> pending;  // samples short of a whole audio frame

  Impl(const std::string& p, const VideoFormat& format, const VideoSettings& s,
       RunFailure* failure);
  void Check(int result, const std::string& what);
  void OpenVideo(const VideoFormat& format, const VideoSettings& s);
  void OpenAudio(const VideoFormat& format, const VideoSettings& s);
  void OpenOutput(const VideoFormat& format);
  CodecPtr NewCodec(const char* name);
  void OpenCodec(AVCodecContext* c, AVDictionary** options, AVStream*& stream);
  void DrawPicture(const Frame& frame);  // an empty frame: black
  void EncodePicture();
  void SkipPicture();
  void Queue(const float* data, size_t count);
  void EncodeSamples(const float* data, int count);
  void Drain(AVCodecContext* c, AVStream* stream, AVPacket* packet, AVFrame* frame);
  void Mux(AVCodecContext* c, AVStream* stream, AVPacket* packet);
  void OpenGroups(const VideoFormat& format, int count);

  static int WritePacket(void* opaque, uint8_t* buf, int size);
  static int64_t Seek(void* opaque, int64_t offset, int whence);
};

void VideoEncoder::Impl::Check(int result, const std::string& what) {
  if (result >= 0) return;
  // A write that failed was reported by the file with its own reason.
  if (file.failed() && !file.failure().line().empty()) throw VideoError(file.failure().line());
  if (result == AVERROR(ENOMEM)) throw VideoError(path + ": out of memory");
  throw VideoError(what + ": " + AvText(result));
}

int VideoEncoder::Impl::WritePacket(void* opaque, uint8_t* buf, int size) {
  auto* self = static_cast<Impl*>(opaque);
  const uint8_t* bytes = buf;
  auto left = static_cast<uint64_t>(size);
  if (self->position < self->written) {
    // Over what was written before (an index's sizes, filled in at the end).
    const uint64_t over = std::min(left, self->written - self->position);
    self->file.WriteAt(self->position, bytes, over);
    bytes += over;
    left -= over;
    self->position += over;
  }
  if (left > 0) {
    self->file.Write(bytes, left);
    self->written += left;
    self->position = self->written;
  }
  // Each of the muxer's buffers goes to the file at once, so a full disk is
  // seen while the run goes, and stops it before the other outputs finish.
  self->file.Flush();
  if (self->file.failed()) return AVERROR(EIO);
  return size;
}

int64_t VideoEncoder::Impl::Seek(void* opaque, int64_t offset, int whence) {
  auto* self = static_cast<Impl*>(opaque);
  switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE:
      return static_cast<int64_t>(self->written);
    case SEEK_SET:
      break;
    case SEEK_CUR:
      offset += static_cast<int64_t>(self->position);
      break;
    case SEEK_END:
      offset += static_cast<int64_t>(self->written);
      break;
    default:
      return AVERROR(EINVAL);
  }
  // The muxers go back over what they wrote, never past its end.
  if (offset < 0 || static_cast<uint64_t>(offset) > self->written) return AVERROR(EINVAL);
  self->position = static_cast<uint64_t>(offset);
  return offset;
}

VideoEncoder::Impl::Impl(const std::string& p, const VideoFormat& format, const VideoSettings& s,
                         RunFailure* failure) try
    : path(p),
      file(p, failure, OutputFile::Shown::kWhenWhole),
      scale(s.width_px, s.height_px),
      fps(s.fps) {
  if (!video_packet || !audio_packet) throw VideoError(path + ": out of memory");
  // The encoders' statistics and complaints are not ours to print; what
  // fails is told in our own line.
  av_log_set_level(s.verbose ? AV_LOG_WARNING : AV_LOG_QUIET);
  AVFormatContext* m = nullptr;
  Check(avformat_alloc_output_context2(&m, nullptr, format.container, nullptr), path);
  muxer.reset(m);
  OpenVideo(format, s);
  OpenAudio(format, s);
  OpenOutput(format);
} catch (const OutputError& e) {
  throw VideoError(e.what());  // "NAME: reason", as every output's
}

void VideoEncoder::Impl::OpenOutput(const VideoFormat& format) {
  constexpr int kIoBuffer = 1 << 16;
  auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBuffer));
  if (!buffer) throw VideoError(path + ": out of memory");
  const bool seekable = !file.streamed();
  io.reset(avio_alloc_context(buffer, kIoBuffer, 1, this, nullptr, &WritePacket,
                              seekable ? &Seek : nullptr));
  if (!io) {
    av_free(buffer);
    throw VideoError(path + ": out of memory");
  }
  io->seekable = seekable ? AVIO_SEEKABLE_NORMAL : 0;
  muxer->pb = io.get();
  muxer->flags |= AVFMT_FLAG_BITEXACT;  // the same run, the same file
  // The packets in the order of their times alone, however long one
  // stream waits for the other (the picture encoder holds a few seconds of
  // a still screen): the two encoders run side by side, and the file must
  // not depend on which came first.
  muxer->max_interleave_delta = 0;
  AVDictionary* options = nullptr;
  if (!seekable && std::string(format.container) == "mp4") {
    // An MP4 keeps its index at the end, reached by seeking back; through a
    // pipe it goes in fragments, each with its own.
    // Its index waits for the first fragment, so that the sound's start
    // marks the encoder's priming (at a negative time) as the file's does.
    Check(av_dict_set(&options, "movflags", "frag_keyframe+empty_moov+delay_moov+default_base_moof",
                      0),
          path);
  }
  const int written_header = avformat_write_header(muxer.get(), &options);
  av_dict_free(&options);
  Check(written_header, path + ": writing the header");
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
  // The codec's name is read before opening: a context that failed to open
  // is left with no codec.
  const std::string name = c->codec->name;
  const int opened = avcodec_open2(c, c->codec, options);
  av_dict_free(options);
  Check(opened, path + ": cannot open the " + name + " encoder");
  stream = avformat_new_stream(muxer.get(), nullptr);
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
  c->thread_count = s.threads;
  AVDictionary* options = nullptr;
  if (format.lossless) {
    // Sixteen slices, each coded on its own and each on a thread of its
    // own, in groups of pictures on encoders side by side: the slices and
    // the groups, not the threads, decide the bytes, so the file is the
    // same on any machine.
    const int threads = s.threads > 0
                            ? s.threads
                            : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const int coders = std::clamp(threads / 4, 1, 4);
    c->thread_count = std::max(1, threads / coders);
    c->pix_fmt = AV_PIX_FMT_0RGB32;  // the screen's colours exactly
    Check(av_dict_set(&options, "level", "3", 0), path);
    c->slices = 16;
    c->thread_type = FF_THREAD_SLICE;
    OpenCodec(c, &options, video_stream);
    video_stream->avg_frame_rate = c->framerate;
    return OpenGroups(format, coders);
  }
  c->pix_fmt = AV_PIX_FMT_YUV420P;
  c->colorspace = AVCOL_SPC_SMPTE170M;
  c->color_range = AVCOL_RANGE_MPEG;
  if (std::string(format.video_encoder) == "libx264") {
    Check(av_dict_set(&options, "preset", "superfast", 0), path);
    Check(av_dict_set(&options, "crf", "16", 0), path);
  } else {
    Check(av_dict_set(&options, "deadline", "realtime", 0), path);
    Check(av_dict_set(&options, "cpu-used", "8", 0), path);
    Check(av_dict_set(&options, "row-mt", "1", 0), path);
    Check(av_dict_set(&options, "crf", "20", 0), path);
    c->bit_rate = 0;
  }
  to_yuv.reset(sws_alloc_context());
  if (!to_yuv) throw VideoError(path + ": out of memory");
  Check(SetUpColourConversion(to_yuv.get(), s), path + ": cannot convert the colours");
  rgb_picture.reset(av_frame_alloc());
  if (!rgb_picture) throw VideoError(path + ": out of memory");
  rgb_picture->format = AV_PIX_FMT_RGB24;
  rgb_picture->width = s.width_px;
  rgb_picture->height = s.height_px;
  OpenCodec(c, &options, video_stream);
  video_stream->avg_frame_rate = c->framerate;
  picture.reset(av_frame_alloc());
  if (!picture) throw VideoError(path + ": out of memory");
  picture->format = c->pix_fmt;
  picture->width = c->width;
  picture->height = c->height;
  Check(av_frame_get_buffer(picture.get(), 0), path);
}

void VideoEncoder::Impl::OpenGroups(const VideoFormat& format, int count) {
  std::vector<CodecPtr> coders;
  coders.push_back(std::move(video));
  const AVCodecContext* first = coders.front().get();
  for (int i = 1; i < count; ++i) {
    CodecPtr c = NewCodec(format.video_encoder);
    c->width = first->width;
    c->height = first->height;
    c->time_base = first->time_base;
    c->framerate = first->framerate;
    c->sample_aspect_ratio = first->sample_aspect_ratio;
    c->gop_size = first->gop_size;
    c->thread_count = first->thread_count;
    c->thread_type = first->thread_type;
    c->pix_fmt = first->pix_fmt;
    c->slices = first->slices;
    AVDictionary* options = nullptr;
    Check(av_dict_set(&options, "level", "3", 0), path);
    const int opened = avcodec_open2(c.get(), c->codec, &options);
    av_dict_free(&options);
    Check(opened, path + ": cannot open the " + format.video_encoder + " encoder");
    // Alike to the byte, or the stream could not be one.
    const bool alike = c->extradata_size == first->extradata_size &&
                       std::equal(c->extradata, c->extradata + c->extradata_size, first->extradata);
    if (!alike) break;
    coders.push_back(std::move(c));
  }
  groups = std::make_unique<PictureGroups>(
      path, std::move(coders),
      [this](AVCodecContext* c, AVPacket* packet) { Mux(c, video_stream, packet); });
}

void VideoEncoder::Impl::OpenAudio(const VideoFormat& format, const VideoSettings& s) {
  audio = NewCodec(format.audio_encoder);
  AVCodecContext* c = audio.get();
  const int rate = static_cast<int>(s.sample_rate);
  c->sample_rate = CodecSampleRate(c->codec->supported_samplerates, rate);
  c->time_base = {1, c->sample_rate};
  av_channel_layout_default(&c->ch_layout, 1);
  const std::string name = format.audio_encoder;
  c->sample_fmt = name == "aac"    ? AV_SAMPLE_FMT_FLTP
                  : name == "flac" ? AV_SAMPLE_FMT_S16
                                   : AV_SAMPLE_FMT_FLT;
  if (!format.lossless) c->bit_rate = name == "aac" ? 160000 : 128000;
  AVDictionary* options = nullptr;
  // Short Opus frames: the last one, filled up with silence, overshoots the
  // end by less than a picture.
  if (name == "libopus") Check(av_dict_set(&options, "frame_duration", "10", 0), path);
  OpenCodec(c, &options, audio_stream);
  if (c->sample_rate != rate) {
    SwrContext* r = nullptr;
    Check(swr_alloc_set_opts2(&r, &c->ch_layout, AV_SAMPLE_FMT_FLT, c->sample_rate, &c->ch_layout,
                              AV_SAMPLE_FMT_FLT, rate, 0, nullptr),
          path + ": resampling");
    resample.reset(r);
    Check(swr_init(resample.get()), path + ": resampling");
  }
  samples.reset(av_frame_alloc());
  if (!samples) throw VideoError(path + ": out of memory");
  samples->format = c->sample_fmt;
  samples->sample_rate = c->sample_rate;
  Check(av_channel_layout_copy(&samples->ch_layout, &c->ch_layout), path);
  samples->nb_samples = c->frame_size > 0 ? c->frame_size : 4096;
  Check(av_frame_get_buffer(samples.get(), 0), path);
}

void VideoEncoder::Impl::Drain(AVCodecContext* c, AVStream* stream, AVPacket* packet,
                               AVFrame* frame) {
  Check(avcodec_send_frame(c, frame), path + ": encoding");
  for (;;) {
    const int got = avcodec_receive_packet(c, packet);
    if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return;
    Check(got, path + ": encoding");
    Mux(c, stream, packet);
  }
}

void VideoEncoder::Impl::Mux(AVCodecContext* c, AVStream* stream, AVPacket* packet) {
  av_packet_rescale_ts(packet, c->time_base, stream->time_base);
  packet->stream_index = stream->index;
  // The muxer orders the two streams' packets by their times, whichever
  // side comes first: the file's bytes are the same either way.
  std::lock_guard guard(mux_lock);
  Check(av_interleaved_write_frame(muxer.get(), packet), path + ": writing");
}

void VideoEncoder::Impl::DrawPicture(const Frame& frame) {
  if (groups) {
    // Drawn by the group's encoder, in the screen's colours exactly.
    last_frame = std::make_shared<const Frame>(frame);
    return;
  }
  Check(av_frame_make_writable(picture.get()), path);
  scale.Draw(frame, rgb);
  rgb_picture->data[0] = rgb.data();
  rgb_picture->linesize[0] = 3 * picture->width;
  Check(sws_scale_frame(to_yuv.get(), picture.get(), rgb_picture.get()),
        path + ": converting the colours");
}

void VideoEncoder::Impl::EncodePicture() {
  // The encoder keeps its own reference: the same picture goes again with
  // its new time.
  last_sent = next_picture++;
  if (groups) return groups->Add(last_sent, last_frame);
  picture->pts = last_sent;
  Drain(video.get(), video_stream, video_packet.get(), picture.get());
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

void VideoEncoder::Impl::Queue(const float* data, size_t count) {
  const int whole = audio->frame_size > 0 ? audio->frame_size : 4096;
  pending.insert(pending.end(), data, data + count);
  size_t used = 0;
  while (pending.size() - used >= static_cast<size_t>(whole)) {
    EncodeSamples(pending.data() + used, whole);
    used += whole;
  }
  pending.erase(pending.begin(), pending.begin() + static_cast<ptrdiff_t>(used));
}

void VideoEncoder::Impl::EncodeSamples(const float* data, int count) {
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
  Drain(audio.get(), audio_stream, audio_packet.get(), samples.get());
}

VideoEncoder::VideoEncoder(const std::string& path, const VideoFormat& format,
                           const VideoSettings& settings, RunFailure* failure)
    : impl_(std::make_unique<Impl>(path, format, settings, failure)) {}

VideoEncoder::~VideoEncoder() = default;

void VideoEncoder::AddPicture(const Frame& frame) {
  impl_->DrawPicture(frame);
  impl_->have_picture = true;
  impl_->EncodePicture();
}

void VideoEncoder::RepeatPicture() {
  if (!impl_->have_picture) {
    impl_->DrawPicture(Frame{});  // black
    impl_->have_picture = true;
    impl_->EncodePicture();
    return;
  }
  impl_->SkipPicture();
}

void VideoEncoder::AddSamples(const float* data, size_t count) {
  Impl& m = *impl_;
  if (!m.resample) return m.Queue(data, count);
  const uint8_t* in = reinterpret_cast<const uint8_t*>(data);
  const int room = swr_get_out_samples(m.resample.get(), static_cast<int>(count));
  m.Check(room, m.path + ": resampling");
  m.resampled.resize(static_cast<size_t>(room));
  auto* out = reinterpret_cast<uint8_t*>(m.resampled.data());
  const int made = swr_convert(m.resample.get(), &out, room, &in, static_cast<int>(count));
  m.Check(made, m.path + ": resampling");
  m.Queue(m.resampled.data(), static_cast<size_t>(made));
}

void VideoEncoder::Finish() {
  Impl& m = *impl_;
  if (m.finished) return;
  m.finished = true;
  if (m.resample) {
    // The resampler's filter holds the last few samples back until told
    // the sound has ended.
    constexpr int kTail = 4096;
    m.resampled.resize(kTail);
    for (;;) {
      auto* out = reinterpret_cast<uint8_t*>(m.resampled.data());
      const int made = swr_convert(m.resample.get(), &out, kTail, nullptr, 0);
      m.Check(made, m.path + ": resampling");
      if (made == 0) break;
      m.Queue(m.resampled.data(), static_cast<size_t>(made));
    }
  }
  if (!m.pending.empty()) {
    // An encoder that takes whole frames only gets the last one filled up
    // with silence.
    const bool small_last = m.audio->codec->capabilities &
                            (AV_CODEC_CAP_SMALL_LAST_FRAME | AV_CODEC_CAP_VARIABLE_FRAME_SIZE);
    if (!small_last) m.pending.resize(m.audio->frame_size, 0.0f);
    m.EncodeSamples(m.pending.data(), static_cast<int>(m.pending.size()));
    m.pending.clear();
  }
  if (m.have_picture && m.last_sent != m.next_picture - 1) {
    // The last picture at the last time, so the video lasts to its end.
    --m.next_picture;
    m.EncodePicture();
  }
  if (m.groups) {
    m.groups->Finish();
  } else {
    m.Drain(m.video.get(), m.video_stream, m.video_packet.get(), nullptr);
  }
  m.Drain(m.audio.get(), m.audio_stream, m.audio_packet.get(), nullptr);
  m.Check(av_write_trailer(m.muxer.get()), m.path + ": finishing");
  m.Check(m.io->error, m.path + ": writing");
  m.muxer.reset();
  m.io.reset();
  m.file.Finish();
  if (m.file.failed()) {
    const std::string line = m.file.failure().line();
    throw VideoError(line.empty() ? m.path + ": not written" : line);
  }
}

// Counts left-out pictures too, since each one takes up a time.
uint64_t VideoEncoder::pictures() const {
  return static_cast<uint64_t>(impl_->next_picture);
}

int VideoEncoder::encoded_sample_rate() const {
  return impl_->audio->sample_rate;
}

}  // namespace lum
