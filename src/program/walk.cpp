#include "program/walk.h"

#include <algorithm>
#include <utility>

#include "program/locations.h"

namespace lum {
namespace {

// The live controls, for the window's title: no statement of the program,
// nothing it prints or plays.
void ShowControls(Services& s, const PlaybackControls& pc) {
  s.host.status().Publish({MachineStatus::Activity::kWalk,
                           {},
                           static_cast<int>(pc.Octave),
                           static_cast<double>(pc.NoteScale)});
}

// A counted loop over a single-precision variable: the first value, the
// limit and the step are evaluated once on entry; the body runs while the
// variable is not past the limit; the step is added after each pass.
template <class Body>
void CountedLoop(ErrorTrap& trap, uint16_t at, Single& var, const auto& from, const auto& to,
                 const auto& step, Body&& body) {
  Single limit = 0, stride = 0;
  if (!trap.Statement(at, [&] {
        var = Store(from());
        limit = Store(to());
        stride = Store(step());
      })) {
    return;
  }
  while (stride >= 0 ? var <= limit : var >= limit) {
    body();
    trap.Statement(at, [&] { var = Store(Extended{var} + stride); });
  }
}

// One walk over the picture. The variables keep the names the original
// program gives them, so that each statement reads against the one it
// re-creates; the functions group the statements by what they do to a tile,
// in the order they run.
struct PictureWalk {
  PictureWalk(Services& services, const PictureGeometry& geometry, const SoundSettings& settings,
              PlaybackControls& controls)
      : s(services), trap(services.trap), g(geometry), st(settings), pc(controls) {}

  Services& s;
  ErrorTrap& trap;
  const PictureGeometry& g;
  const SoundSettings& st;
  PlaybackControls& pc;
  const Extended silence = st.SilenceColour;
  const Extended inner_tile = st.InnerTile, outer_tile = st.OuterTile;

  Single BaseFrequency = 0;
  Single TileOuter = 0, TileInner = 0, p = 0, q = 0, qs = 0, C = 0;
  // Reset by every tile.
  Single NoteTicks = 0;
  Single PitchSum = 0;  // then the frequency, stored in the same variable
  Single PrevColour = 0;
  Single Sweep = 1;
  int tiles_seen = 0;  // for the observer alone

  // dO and dI: the directions of the two axes.
  Extended dO() const { return Sign(Extended{st.OuterTo} - st.OuterFrom); }
  Extended dI() const { return Sign(Extended{st.InnerTo} - st.InnerFrom); }

  // Before the walk: the base frequency, a silence, the controls' start values.
  void Prepare() {
    trap.Statement(at::kBaseFrequency, [&] { BaseFrequency = ComputeBaseFrequency(); });
    trap.Statement(at::kSilenceFirst, [&] { s.tone.PlayTone(0, 0); });
    trap.Statement(at::kStartControls, [&] {
      pc.NoteScale = 1;
      pc.Octave = 5;
    });
  }

  // The tile rows along the outer axis, each ended by a rest.
  void WalkRows() {
    CountedLoop(
        trap, at::kTileRowLoop, TileOuter, [&] { return Extended{st.OuterFrom}; },
        [&] { return Extended{st.OuterTo}; }, [&] { return dO() * outer_tile; },
        [&] {
          WalkTilesOfRow();
          RestBetweenRows();
        });
  }

  void WalkTilesOfRow() {
    CountedLoop(
        trap, at::kTileLoop, TileInner, [&] { return Extended{st.InnerFrom}; },
        [&] { return Extended{st.InnerTo}; }, [&] { return dI() * inner_tile; },
        [&] { WalkTile(); });
  }

  void WalkTile() {
    StartTile();
    ReadTile();
    ShapeNoteLength();
    TurnPitchIntoFrequency();
    SoundNote();
    TakeLiveKey();
  }

  // A new tile.
  void StartTile() {
    trap.Statement(at::kTileStart, [&] {
      PrevColour = 0;
      PitchSum = 0;
      Sweep = 1;
      NoteTicks =
          Store(Divide(Extended{g.WidthFactor} * pc.NoteScale * inner_tile * outer_tile, 8));
    });
    if (s.walk_observer) s.walk_observer->OnTile(Area());
  }

  // The tile about to be read, for an observer: no statement of the walk.
  TileArea Area() {
    const auto pixel = [](Extended v) {
      return static_cast<int>(std::clamp(v, Extended{-1e6}, Extended{1e6}));
    };
    const auto corner = [&](Extended from, Extended size, Extended d) {
      const Extended last = from + (size - 1) * d;
      return std::pair{pixel(std::min(from, last)), pixel(std::max(from, last))};
    };
    const auto [inner_lo, inner_hi] = corner(TileInner, inner_tile, dI());
    const auto [outer_lo, outer_hi] = corner(TileOuter, outer_tile, dO());
    TileArea a;
    a.index = tiles_seen++;
    if (st.ScanByRows) {
      a.left_px = inner_lo, a.right_px = inner_hi, a.top_px = outer_lo, a.bottom_px = outer_hi;
    } else {
      a.left_px = outer_lo, a.right_px = outer_hi, a.top_px = inner_lo, a.bottom_px = inner_hi;
    }
    return a;
  }

  // Its pixels along the serpentine path: one sweep along the outer axis
  // for each position along the inner one, turning after each.
  void ReadTile() {
    CountedLoop(
        trap, at::kColumnLoop, p, [&] { return Extended{TileInner}; },
        [&] { return (inner_tile - 1) * dI() + TileInner; }, [&] { return dI(); },
        [&] {
          CountedLoop(
              trap, at::kSweepLoop, q, [&] { return Extended{TileOuter}; },
              [&] { return (outer_tile - 1) * dO() + TileOuter; }, [&] { return dO(); },
              [&] { HearPixel(); });
          trap.Statement(at::kTurnSweep, [&] { Sweep = -Sweep; });
        });
  }

  void HearPixel() {
    trap.Statement(at::kPathPosition, [&] {
      if (Sweep >= 0) {
        qs = q;
      } else {
        qs = Store((outer_tile - 1) * dO() + 2 * Extended{TileOuter} - q);
      }
    });
    const Single x = st.ScanByRows ? p : qs;
    const Single y = st.ScanByRows ? qs : p;
    trap.Statement(at::kReadPixel, [&] { C = s.display.ReadPoint(x, y); });
    AddToNoteLength();
    AddToPitch();
    RepaintWithPartner(x, y);
  }

  void AddToNoteLength() {
    trap.Statement(at::kLength, [&] {
      if (st.GaussianRhythm) {
        NoteTicks = Store(NoteTicks + Power(Abs(Extended{C} - silence), 2));
      } else {
        NoteTicks = Store(NoteTicks + Abs(Extended{C} - PrevColour));
      }
    });
    trap.Statement(at::kPrevColour, [&] { PrevColour = C; });
  }

  void AddToPitch() {
    trap.Statement(at::kPitch, [&] {
      if (st.WideBand) {
        PitchSum = Store(PitchSum + Abs(Extended{C} - silence));
      } else if (Extended{C} != silence) {
        PitchSum = Store(Extended{PitchSum} + 1);
      }
    });
  }

  void RepaintWithPartner(Single x, Single y) {
    trap.Statement(at::kPartner, [&] {
      if (Extended{C} == Floor(Divide(C, 2)) * 2) {
        C = Store(Extended{C} + 1);
      } else {
        C = Store(Extended{C} - 1);
      }
    });
    trap.Statement(at::kRepaint, [&] { s.display.PlotPoint(x, y, ToInteger(C)); });
  }

  // The spread of the colours for the Gaussian rhythm, the scaling
  // of a tile that has a pitch, and lengths the tone service would refuse
  // turned into 0.
  void ShapeNoteLength() {
    trap.Statement(at::kGaussRoot, [&] {
      if (st.GaussianRhythm) {
        NoteTicks =
            Store(SquareRoot(inner_tile * outer_tile * NoteTicks - Extended{PitchSum} * PitchSum));
      }
    });
    trap.Statement(at::kScaleLength, [&] {
      if (PitchSum > 0) {
        NoteTicks = Store(Divide(
            (NoteTicks - Divide(inner_tile * outer_tile, 8)) * g.WidthFactor * pc.NoteScale, 4));
      }
    });
    trap.Statement(at::kCapLength, [&] {
      if (Extended{NoteTicks} + 1 > Power(2, 16)) NoteTicks = 0;
    });
  }

  // The frequency takes the place of the pitch sum.
  void TurnPitchIntoFrequency() {
    trap.Statement(at::kFrequency, [&] {
      PitchSum = Store(BaseFrequency * Power(2, Divide(PitchSum, 12) + Extended{pc.Octave}));
    });
  }

  // From the first tile on, errors no longer end the program; then the
  // note, or a rest of its length.
  void SoundNote() {
    trap.Statement(at::kArmTrap, [&] { trap.Arm(); });
    trap.Statement(at::kPlayNote, [&] {
      const Extended f = PitchSum;
      if (37 <= f && f < 32767) {
        s.tone.PlayTone(ToInteger(f), NoteTicks);
      } else {
        s.tone.PlayTone(32767, NoteTicks);
      }
    });
  }

  // One key per tile.
  void TakeLiveKey() {
    Bytes key;
    trap.Statement(at::kPollKey, [&] { key = s.console.PollKey(); });
    if (!key.empty()) HandleLiveKey(s, key, pc);
  }

  void RestBetweenRows() {
    trap.Statement(at::kRowRest, [&] {
      s.tone.PlayTone(
          32767,
          Store(Divide(Extended{g.WidthFactor} * pc.NoteScale * inner_tile * outer_tile, 8)));
    });
  }
};

}  // namespace

Single ComputeBaseFrequency() {
  const Single exponent = -16.0f / 3.0f;  // the single-precision constant -5.3333335
  return Store(Power(2, exponent) * Extended{130.813f});
}

void PlayPicture(Services& s, const PictureGeometry& g, const SoundSettings& st,
                 PlaybackControls& pc) {
  PictureWalk walk(s, g, st, pc);
  walk.Prepare();
  ShowControls(s, pc);
  walk.WalkRows();
}

void HandleLiveKey(Services& s, const Bytes& key, PlaybackControls& pc) {
  ErrorTrap& trap = s.trap;
  const uint16_t caller_label = trap.label();
  trap.SetLabel(8000);
  trap.Statement(at::kKeyMinus, [&] {
    if (key == "-") pc.NoteScale = Store(Abs(Extended{pc.NoteScale} - 0.125f));
  });
  trap.Statement(at::kKeyPlus, [&] {
    if (key == "+") pc.NoteScale = Store(Extended{pc.NoteScale} + 0.125f);
  });
  trap.Statement(at::kKeyStar, [&] {
    if (key == "*") pc.NoteScale = 1;
  });
  trap.Statement(at::kKeyDigit, [&] {
    // Whole-string comparison: two-byte keys begin with 0 and are never in range.
    if (Bytes("0") <= key && key <= Bytes("9")) pc.Octave = static_cast<Single>(key[0] - '0');
  });
  trap.Statement(at::kKeySlash, [&] {
    if (key == "/") CloseProgram(s);
  });
  trap.SetLabel(caller_label);
  ShowControls(s, pc);
}

}  // namespace lum
