// tests/app/options_dialog_test.cpp - what "OK", "Default" and the openers do to the options.
#include "app/options_dialog.h"

#include <gtest/gtest.h>

#include <string>

#include "support/case_printing.h"

namespace qv {
namespace {

// A pointer to member selects the text field, so one test body can serve every field of the
// dialog. The text afterwards is part of the case because some refusals rewrite the field and
// others leave it alone.
struct FieldCase {
  std::string OptionsDialogControls::*text;
  const char* typed;
  bool accepted;
  const char* shown_after;  // the field's text afterwards
  const char* focus;        // the refused field's control, "" when accepted
};
// Prints the case in readable form when a test fails; the member pointer is left out since it has
// no useful text.
void PrintTo(const FieldCase& c, std::ostream* os) {
  test_support::PrintFields(os, "typed", c.typed, "accepted", c.accepted, "shown_after",
                            c.shown_after, "focus", c.focus);
}

class OptionsOk : public ::testing::TestWithParam<FieldCase> {};

TEST_P(OptionsOk, FieldIsAcceptedOrRefused) {
  const FieldCase c = GetParam();
  OptionsDialogControls controls;
  Options options;
  // Only this field is changed. The others keep their initial texts, so a refusal must come from
  // the field under test.
  controls.*c.text = c.typed;
  const OptionsOkResult r = AcceptOptionsControls(controls, options);
  EXPECT_EQ(r.accepted, c.accepted) << c.typed;
  // An accepted form has no refused field, for which the control name is the empty string.
  EXPECT_STREQ(OptionsFieldControl(r.refused), c.focus) << c.typed;
  EXPECT_EQ(controls.*c.text, c.shown_after) << c.typed;
}

using C = OptionsDialogControls;
// The cases sit on the edges of the ranges: widths from 0.1 to 25 inclusive, at least 5 frames,
// psdfth up to 99 and precth up to 100. A refused width or frame count stays as typed for
// correction, while minspnum, psdfth and precth are overwritten with 2, 50 and 33.
INSTANTIATE_TEST_SUITE_P(
    Fields, OptionsOk,
    ::testing::Values(FieldCase{&C::relwinwidth, "0.1", true, "0.1", ""},
                      FieldCase{&C::relwinwidth, "25", true, "25", ""},
                      FieldCase{&C::relwinwidth, "0.09", false, "0.09", "relwinwidth_edit"},
                      FieldCase{&C::relwinwidth, "25.01", false, "25.01", "relwinwidth_edit"},
                      FieldCase{&C::relwinwidth, "5,0", false, "5,0", "relwinwidth_edit"},
                      FieldCase{&C::nmframes, "4", false, "4", "nmframes_edit"},
                      FieldCase{&C::nmframes, "  +5", true, "  +5", ""},
                      FieldCase{&C::annrepets, "0", true, "0", ""},
                      FieldCase{&C::minspnum, "abc", false, "2", "minspnum_edit"},
                      FieldCase{&C::minspnum, "", false, "2", "minspnum_edit"},
                      FieldCase{&C::psdfth, "0", false, "50", "psdfth_edit"},
                      FieldCase{&C::psdfth, "100", false, "50", "psdfth_edit"},
                      FieldCase{&C::psdfth, "99", true, "99", ""},
                      // 306 would wrap to 50 in one byte; it is refused as typed.
                      FieldCase{&C::psdfth, "306", false, "50", "psdfth_edit"},
                      FieldCase{&C::precth, "100", true, "100", ""},
                      FieldCase{&C::precth, "24", false, "33", "precth_edit"}));

TEST(OptionsOkClick, StoresTheBoxesEvenWhenAFieldIsRefusedAndReadsNoFurther) {
  OptionsDialogControls controls;
  Options options;
  controls.drawdiagonal = true;
  controls.zoomwinlinked = false;
  // Two fields are wrong here, but the frames are read first and end the reading. The boxes were
  // stored before that, so they take effect although the form is refused.
  controls.nmframes = "4";
  controls.relwinwidth = "7.5";
  controls.psdfth = "0";
  const OptionsOkResult r = AcceptOptionsControls(controls, options);
  EXPECT_FALSE(r.accepted);
  EXPECT_EQ(r.refused, OptionsField::kFrames);
  EXPECT_TRUE(options.draw_diagonal);
  EXPECT_FALSE(options.zoom_windows_linked);
  // A refused frame count leaves the setting at its initial 100.
  EXPECT_EQ(options.animation_frames, 100);
  EXPECT_EQ(options.animation_relative_width, 5.0);  // after the refused field: not read
  // Had this field been read, its text would have been replaced by 50; the untouched 0 shows that
  // reading stopped earlier.
  EXPECT_EQ(controls.psdfth, "0");
}

TEST(OptionsOkClick, LettersInMinimumSpikesPutTheSettingBackToTwo) {
  OptionsDialogControls controls;
  Options options;
  // The 7 differs from the fallback of 2, so the test can tell a reset from a setting left alone.
  // Unlike the frame count, this setting changes even when its field is refused.
  options.min_spikes_in_burst = 7;
  controls.minspnum = "x";
  AcceptOptionsControls(controls, options);
  EXPECT_EQ(options.min_spikes_in_burst, 2);
  EXPECT_EQ(controls.minspnum, "2");
}

TEST(OptionsOkClick, AllValidFieldsAreStored) {
  OptionsDialogControls controls;
  Options options;
  controls.nmframes = "250";
  controls.relwinwidth = "12.5";
  controls.delayframe = "80";
  controls.saveburst = "3";
  controls.precth = "40";
  // The results are checked only after acceptance, since a refusal would leave the later fields
  // unread.
  ASSERT_TRUE(AcceptOptionsControls(controls, options).accepted);
  EXPECT_EQ(options.animation_frames, 250);
  EXPECT_EQ(options.animation_relative_width, 12.5);
  EXPECT_EQ(options.animation_delay, 80.0);
  EXPECT_EQ(options.save_every_nth_burst, 3);
  EXPECT_EQ(options.precision_threshold, 40);
}

TEST(OptionsDialog, OpenersShowTheStartUpDelayAndDefaultFillsOnlyTheControls) {
  OptionsDialogControls controls;
  Options options;
  // The fields are filled from the options, where the delay starts at 40; the default button below
  // writes its own 50 instead.
  FillAnimationFields(controls, options);
  EXPECT_EQ(controls.delayframe, "40.0");
  EXPECT_EQ(controls.relwinwidth, "5.0");
  EXPECT_EQ(controls.nmframes, "100");
  // Set away from its default so that the button has something to undo. The page is set as well,
  // to show that the user is not sent to another tab.
  controls.axistitle = true;
  controls.page = OptionsPage::kAnimation;
  DefaultOptionsControls(controls);
  EXPECT_EQ(controls.delayframe, "50.0");
  EXPECT_FALSE(controls.axistitle);
  EXPECT_TRUE(controls.burstbarphase);
  EXPECT_EQ(controls.page, OptionsPage::kAnimation);
  EXPECT_EQ(options.animation_delay, 40.0);  // cancelled afterwards: nothing stored
}

TEST(OptionsDialog, ShowingTheFormTakesTheToolbarButtonsSetting) {
  OptionsDialogControls controls;
  Options options;
  // The option is changed directly, not through the dialog, so the box can only be right if the
  // form reads the options again when it is filled.
  options.isi_max_to_ihwd = true;
  FillOptionsControls(controls, options);
  EXPECT_TRUE(controls.isi_to_ihwd);
}

}  // namespace
}  // namespace qv
