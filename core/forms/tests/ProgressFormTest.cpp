#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>

#include "QtTestEnvironment.h"
#include "UnitProgressForm.h"

namespace veltra {
namespace {

TEST(ProgressForm, TheBarAndThePercentageFollowTheJob) {
  TFProgress form;
  form.setWindowTitle("Saving Objects");
  form.show();
  EXPECT_EQ(form.LabelWait->text(), "Process in progress. Please Wait...");
  EXPECT_EQ(form.ProgressBarProgress->minimum(), 0);
  EXPECT_EQ(form.ProgressBarProgress->maximum(), 100);
  for (int value : {0, 45, 100}) {
    form.ShowProgress(value);
    EXPECT_EQ(form.ProgressBarProgress->value(), value);
    EXPECT_EQ(form.LabelPercent->text(), QString("(%1% done)").arg(value));
  }
  EXPECT_EQ(form.LabelPercent->geometry().right() + 1, 473);
  EXPECT_TRUE(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

}  // namespace
}  // namespace veltra
