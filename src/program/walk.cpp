#include "program/walk.h"

#include "program/locations.h"

namespace lum {
namespace {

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

struct TileState {
  Single NoteTicks = 0;
  Single PitchSum = 0;  // then the frequency, stored in the same variable
  Single PrevColour = 0;
  Single Sweep = 1;
};

}  // namespace

Single ComputeBaseFrequency() {
  const Single exponent = -16.0f / 3.0f;  // the single-precision constant -5.3333335
  return Store(Power(2, exponent) * Extended{130.813f});
}

void PlayPicture(Services& s, const PictureGeometry& g, const SoundSettings& st,
                 PlaybackControls& pc) {
  ErrorTrap& trap = s.trap;
  Single BaseFrequency = 0;
  trap.Statement(at::kBaseFrequency, [&] { BaseFrequency = ComputeBaseFrequency(); });
  trap.Statement(at::kSilenceFirst, [&] { s.tone.PlayTone(0, 0); });
  trap.Statement(at::kStartControls, [&] {
    pc.NoteScale = 1;
    pc.Octave = 5;
  });

  const Extended silence = st.SilenceColour;
  const Extended inner_tile = st.InnerTile, outer_tile = st.OuterTile;
  Single TileOuter = 0, TileInner = 0, p = 0, q = 0, qs = 0, C = 0;
  TileState t;

  // dO and dI: the directions of the two axes.
  auto dO = [&] { return Sign(Extended{st.OuterTo} - st.OuterFrom); };
  auto dI = [&] { return Sign(Extended{st.InnerTo} - st.InnerFrom); };

  CountedLoop(
      trap, at::kTileRowLoop, TileOuter, [&] { return Extended{st.OuterFrom}; },
      [&] { return Extended{st.OuterTo}; }, [&] { return dO() * outer_tile; },
      [&] {
        CountedLoop(
            trap, at::kTileLoop, TileInner, [&] { return Extended{st.InnerFrom}; },
            [&] { return Extended{st.InnerTo}; }, [&] { return dI() * inner_tile; },
            [&] {
              // 1. A new tile.
              trap.Statement(at::kTileStart, [&] {
                t.PrevColour = 0;
                t.PitchSum = 0;
                t.Sweep = 1;
                t.NoteTicks = Store(
                    Divide(Extended{g.WidthFactor} * pc.NoteScale * inner_tile * outer_tile, 8));
              });
              // 2. Its pixels along the serpentine path.
              CountedLoop(
                  trap, at::kColumnLoop, p, [&] { return Extended{TileInner}; },
                  [&] { return (inner_tile - 1) * dI() + TileInner; }, [&] { return dI(); },
                  [&] {
                    CountedLoop(
                        trap, at::kSweepLoop, q, [&] { return Extended{TileOuter}; },
                        [&] { return (outer_tile - 1) * dO() + TileOuter; }, [&] { return dO(); },
                        [&] {
                          trap.Statement(at::kPathPosition, [&] {
                            if (t.Sweep >= 0) {
                              qs = q;
                            } else {
                              qs = Store((outer_tile - 1) * dO() + 2 * Extended{TileOuter} - q);
                            }
                          });
                          const Single x = st.ScanByRows ? p : qs;
                          const Single y = st.ScanByRows ? qs : p;
                          trap.Statement(at::kReadPixel, [&] { C = s.display.ReadPoint(x, y); });
                          trap.Statement(at::kLength, [&] {
                            if (st.GaussianRhythm) {
                              t.NoteTicks =
                                  Store(t.NoteTicks + Power(Abs(Extended{C} - silence), 2));
                            } else {
                              t.NoteTicks = Store(t.NoteTicks + Abs(Extended{C} - t.PrevColour));
                            }
                          });
                          trap.Statement(at::kPrevColour, [&] { t.PrevColour = C; });
                          trap.Statement(at::kPitch, [&] {
                            if (st.WideBand) {
                              t.PitchSum = Store(t.PitchSum + Abs(Extended{C} - silence));
                            } else if (Extended{C} != silence) {
                              t.PitchSum = Store(Extended{t.PitchSum} + 1);
                            }
                          });
                          trap.Statement(at::kPartner, [&] {
                            if (Extended{C} == Floor(Divide(C, 2)) * 2) {
                              C = Store(Extended{C} + 1);
                            } else {
                              C = Store(Extended{C} - 1);
                            }
                          });
                          trap.Statement(at::kRepaint,
                                         [&] { s.display.PlotPoint(x, y, ToInteger(C)); });
                        });
                    trap.Statement(at::kTurnSweep, [&] { t.Sweep = -t.Sweep; });
                  });
              // 3. The spread of the colours, for the Gaussian rhythm.
              trap.Statement(at::kGaussRoot, [&] {
                if (st.GaussianRhythm) {
                  t.NoteTicks = Store(SquareRoot(inner_tile * outer_tile * t.NoteTicks -
                                                 Extended{t.PitchSum} * t.PitchSum));
                }
              });
              // 4. The scaling of a tile that has a pitch.
              trap.Statement(at::kScaleLength, [&] {
                if (t.PitchSum > 0) {
                  t.NoteTicks = Store(Divide((t.NoteTicks - Divide(inner_tile * outer_tile, 8)) *
                                                 g.WidthFactor * pc.NoteScale,
                                             4));
                }
              });
              // 5. Lengths the tone service would refuse become 0.
              trap.Statement(at::kCapLength, [&] {
                if (Extended{t.NoteTicks} + 1 > Power(2, 16)) t.NoteTicks = 0;
              });
              // 6. The frequency takes the place of the pitch sum.
              trap.Statement(at::kFrequency, [&] {
                t.PitchSum =
                    Store(BaseFrequency * Power(2, Divide(t.PitchSum, 12) + Extended{pc.Octave}));
              });
              // 7. From the first tile on, errors no longer end the program.
              trap.Statement(at::kArmTrap, [&] { trap.Arm(); });
              // 8. The note, or a rest of its length.
              trap.Statement(at::kPlayNote, [&] {
                const Extended f = t.PitchSum;
                if (37 <= f && f < 32767) {
                  s.tone.PlayTone(ToInteger(f), t.NoteTicks);
                } else {
                  s.tone.PlayTone(32767, t.NoteTicks);
                }
              });
              // 9. One key per tile.
              Bytes key;
              trap.Statement(at::kPollKey, [&] { key = s.console.PollKey(); });
              if (!key.empty()) HandleLiveKey(s, key, pc);
            });
        // A rest between tile rows.
        trap.Statement(at::kRowRest, [&] {
          s.tone.PlayTone(
              32767,
              Store(Divide(Extended{g.WidthFactor} * pc.NoteScale * inner_tile * outer_tile, 8)));
        });
      });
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
}

}  // namespace lum
