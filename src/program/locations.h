/*
 * Numbers the steps that the main sequence, the sound questions, the walk, the key handler and the
 * closing sequence hand to ErrorTrap::Statement. When a run ends in an error, RunToTheEnd puts the
 * trap's location beside its label in the report. Within each group the numbers rise in running
 * order. The key handler is entered from inside the walk, so its 0x04xx numbers come up before the
 * 0x03xx ones that follow the walk.
 */
#pragma once
// Where each statement of the program lies, as an error report shows it
// (the offset part of "XXXX:XXXX"). One name per statement, used by that
// statement alone and never computed from another, so that a report points
// at exactly one step and the table says which.
#include <cstdint>

namespace lum::at {

// Main sequence.
inline constexpr uint16_t kCreateArray = 0x0010;
inline constexpr uint16_t kFirstClear = 0x0016;
inline constexpr uint16_t kBannerSpace = 0x0020;
inline constexpr uint16_t kBanner = 0x0022;
inline constexpr uint16_t kBannerGap1 = 0x0024;
inline constexpr uint16_t kBannerGap2 = 0x0026;
inline constexpr uint16_t kBannerGap3 = 0x0028;
// One statement holds the whole asking loop, so a refused mode is asked again without leaving this
// location.
inline constexpr uint16_t kAskMode = 0x0040;
inline constexpr uint16_t kGeometry = 0x0048;
inline constexpr uint16_t kFileMessage = 0x0060;
inline constexpr uint16_t kUpperCaseName = 0x0068;
inline constexpr uint16_t kCopyNoticeSpace = 0x0070;
inline constexpr uint16_t kCopyNoticeKey = 0x0072;
inline constexpr uint16_t kCopyNoticeSave = 0x0074;
inline constexpr uint16_t kCopyNoticeSwap = 0x0076;
inline constexpr uint16_t kCopyName = 0x0080;
inline constexpr uint16_t kFirstKeyWait = 0x0090;
inline constexpr uint16_t kSetMode = 0x00A0;
inline constexpr uint16_t kLoadPicture = 0x00B0;
inline constexpr uint16_t kDefaultSegment1 = 0x00B8;
inline constexpr uint16_t kFirstCapture = 0x00C0;
inline constexpr uint16_t kSecondKeyWait = 0x00D0;
inline constexpr uint16_t kSecondCapture = 0x00E0;
// Goes to SaveCopy with the next two: the array's segment is selected first, so that offset 0 of
// the save is the array's byte 0.
inline constexpr uint16_t kArraySegment1 = 0x00E8;
inline constexpr uint16_t kSaveCopy = 0x00F0;
inline constexpr uint16_t kDefaultSegment2 = 0x00F8;
inline constexpr uint16_t kSettingsClear = 0x0100;
inline constexpr uint16_t kSettingsSpace1 = 0x0108;
inline constexpr uint16_t kSavedNotice = 0x010A;
inline constexpr uint16_t kSettingsCredit = 0x010C;
inline constexpr uint16_t kSettingsSpace2 = 0x010E;
inline constexpr uint16_t kSettingsHeading = 0x0110;
inline constexpr uint16_t kSettingsSpace3 = 0x0112;
inline constexpr uint16_t kAskSilence = 0x0120;
// AskLetter runs a new statement here for each try, so the location repeats until one of the two
// letters is given.
inline constexpr uint16_t kAskStartRow = 0x0128;
inline constexpr uint16_t kAskStartColumn = 0x0130;
inline constexpr uint16_t kAskTileSize = 0x0138;
inline constexpr uint16_t kAskScanOrder = 0x0140;
inline constexpr uint16_t kAskBand = 0x0148;
inline constexpr uint16_t kAskRhythm = 0x0150;
inline constexpr uint16_t kKeyHelpSpace = 0x0160;
inline constexpr uint16_t kKeyHelpDigits = 0x0162;
inline constexpr uint16_t kKeyHelpLength = 0x0164;
inline constexpr uint16_t kKeyHelpStar = 0x0166;
inline constexpr uint16_t kKeyHelpSlash = 0x0168;
inline constexpr uint16_t kKeyHelpPress = 0x016A;
inline constexpr uint16_t kKeyHelpPromise = 0x016C;
inline constexpr uint16_t kThirdKeyWait = 0x0170;
inline constexpr uint16_t kReloadClear = 0x0180;
inline constexpr uint16_t kArraySegment2 = 0x0184;
inline constexpr uint16_t kReloadCopy = 0x0188;
inline constexpr uint16_t kDefaultSegment3 = 0x018C;
inline constexpr uint16_t kPasteClear = 0x0190;
inline constexpr uint16_t kPasteCopy = 0x0194;
inline constexpr uint16_t kFourthKeyWait = 0x01A0;

// The walk.
inline constexpr uint16_t kBaseFrequency = 0x0200;
inline constexpr uint16_t kSilenceFirst = 0x0204;
inline constexpr uint16_t kStartControls = 0x0208;
// CountedLoop uses a loop's location twice, for setting up the variable, limit and stride and for
// each later step, so a report here can mean either.
inline constexpr uint16_t kTileRowLoop = 0x0210;
inline constexpr uint16_t kTileLoop = 0x0214;
inline constexpr uint16_t kTileStart = 0x0220;
inline constexpr uint16_t kColumnLoop = 0x0228;
inline constexpr uint16_t kSweepLoop = 0x022C;
inline constexpr uint16_t kPathPosition = 0x0230;
inline constexpr uint16_t kReadPixel = 0x0238;
inline constexpr uint16_t kLength = 0x0240;
// Follows kLength, which in the serpentine rhythm still needs the previous pixel's colour.
inline constexpr uint16_t kPrevColour = 0x0248;
inline constexpr uint16_t kPitch = 0x0250;
// Swaps C for its partner, 6 to 7 and 7 to 6, so length and pitch must have used the colour first.
inline constexpr uint16_t kPartner = 0x0258;
inline constexpr uint16_t kRepaint = 0x025C;
inline constexpr uint16_t kTurnSweep = 0x0260;
inline constexpr uint16_t kGaussRoot = 0x0270;
inline constexpr uint16_t kScaleLength = 0x0278;
// A length of 65,535 stays and 65,536 becomes 0.
inline constexpr uint16_t kCapLength = 0x0280;
// Overwrites PitchSum, so kScaleLength, which tests whether it is above 0, has to come first. A
// sum of 0 at octave 5 gives about 103.8.
inline constexpr uint16_t kFrequency = 0x0288;
inline constexpr uint16_t kArmTrap = 0x0290;
inline constexpr uint16_t kPlayNote = 0x0298;
inline constexpr uint16_t kPollKey = 0x02A0;
inline constexpr uint16_t kRowRest = 0x02B0;

// After the walk (label 7777).
inline constexpr uint16_t kFifthKeyWait = 0x0300;
inline constexpr uint16_t kFinalCapture = 0x0308;
inline constexpr uint16_t kArraySegment3 = 0x0310;
inline constexpr uint16_t kFinalSave = 0x0318;
inline constexpr uint16_t kDefaultSegment4 = 0x0320;
inline constexpr uint16_t kFinalClear = 0x0328;
inline constexpr uint16_t kFinalPaste = 0x0330;

// The live-key handler (label 8000).
inline constexpr uint16_t kKeyMinus = 0x0400;
inline constexpr uint16_t kKeyPlus = 0x0408;
inline constexpr uint16_t kKeyStar = 0x0410;
inline constexpr uint16_t kKeyDigit = 0x0418;
// CloseProgram runs inside this statement and ends by a throw, so after "/" the handler does not
// go on to restore the walk's label.
inline constexpr uint16_t kKeySlash = 0x0420;

// The closing sequence (label 8888).
inline constexpr uint16_t kCloseKeyWait1 = 0x0500;
inline constexpr uint16_t kCloseSegment = 0x0508;
inline constexpr uint16_t kClosePaste1 = 0x0510;
inline constexpr uint16_t kClosePaste2 = 0x0518;
inline constexpr uint16_t kCloseCredit = 0x0520;
inline constexpr uint16_t kCloseKeyWait2 = 0x0528;
inline constexpr uint16_t kStop = 0x0530;

}  // namespace lum::at
