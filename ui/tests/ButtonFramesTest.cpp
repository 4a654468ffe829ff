// The Create and Apply frames acting on the form they sit in.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <optional>
#include <stdexcept>

#include "DialogTestKit.h"
#include "UnitFrameApply.h"
#include "UnitFrameCreate.h"

namespace veltra {
namespace {

using testing::TModalRun;
using testing::TModalScript;
using testing::TPromptKind;
using testing::TScriptedPrompts;
using testing::WaitUntil;

// Gives the tests an object whose address shows whether the built one reached the store callback.
class TDummy : public TObject {};

// A dialog with an edit and a Create frame whose callbacks record what they saw.
struct TCreateDialog {
  TForm Form{TFormOwner::None()};
  QLineEdit* Edit = new QLineEdit(&Form);
  TCreateFrame* Frame = new TCreateFrame(&Form);
  TDummy Built;
  int Creates = 0, Stores = 0;
  // Empty until the store callback runs, which keeps "never stored" apart from "stored while
  // hidden".
  std::optional<bool> VisibleWhenStored;

  // creation: no callback, one that fails, one that builds
  enum TCallback { cbAbsent, cbFails, cbBuilds };
  explicit TCreateDialog(TCallback callback) {
    Form.setObjectName("FCreateDialog");
    Edit->setObjectName("EditName");
    Frame->move(0, 40);
    // With cbAbsent the callback stays unset, so the frame is tested with nothing to call.
    if (callback != cbAbsent)
      Frame->OnCreateObject = [this, callback](TObject*& value) {
        ++Creates;
        // Returns before value is set; the call has been counted all the same.
        if (callback == cbFails) return false;
        value = &Built;
        return true;
      };
    Frame->OnStoreObject = [this](TObject* value) {
      ++Stores;
      EXPECT_EQ(value, &Built);
      VisibleWhenStored = Form.isVisible();
      return true;
    };
    // Passes the edit's keys to the frame, which is how Enter and Escape typed in the edit reach
    // it.
    AttachKeyPressHandler(Edit, [this](QObject* sender, std::uint16_t& key) {
      Frame->DefaultKeyPressHandler(sender, key);
    });
    Form.show();
  }
};

TEST(CreateFrame, CreatePlusStoresOnlyWhatTheCreationCallbackBuilt) {
  struct TCase {
    TCreateDialog::TCallback Callback;
    int Creates, Stores;
  };
  for (const TCase& c : {TCase{TCreateDialog::cbAbsent, 0, 0}, TCase{TCreateDialog::cbFails, 1, 0},
                         TCase{TCreateDialog::cbBuilds, 1, 1}}) {
    SCOPED_TRACE(int(c.Callback));
    TCreateDialog d(c.Callback);
    d.Frame->ButtonCreatePlus->click();
    // Yes is expected in all three cases, even when nothing was created; only the store count
    // depends on the creation callback.
    EXPECT_TRUE(d.Frame->Yes());
    EXPECT_EQ(d.Creates, c.Creates);
    EXPECT_EQ(d.Stores, c.Stores);
    EXPECT_TRUE(d.Form.isVisible()) << "Create+ keeps the dialog open";
  }
}

TEST(CreateFrame, CreateClosesTheFormFirstThenCreatesAndCancelClearsYes) {
  TCreateDialog d(TCreateDialog::cbBuilds);
  d.Frame->ButtonCreate->click();
  EXPECT_TRUE(d.Frame->Yes());
  EXPECT_EQ(d.Stores, 1);
  // An empty optional does not equal false, so this also fails if the callback never ran.
  EXPECT_EQ(d.VisibleWhenStored, false);
  EXPECT_FALSE(d.Form.isVisible());

  d.Form.show();
  d.Frame->ButtonCancel->click();
  EXPECT_FALSE(d.Frame->Yes());
  EXPECT_FALSE(d.Form.isVisible());
  // Still the one from before: Cancel stored nothing more.
  EXPECT_EQ(d.Stores, 1);
}

TEST(CreateFrameInputFocus, EnterInAnEditCreatesAndKeepsTheDialogEscapeCancels) {
  TCreateDialog d(TCreateDialog::cbBuilds);
  QTest::keyClick(d.Edit, Qt::Key_Return);
  EXPECT_EQ(d.Stores, 1);
  EXPECT_TRUE(d.Frame->Yes());
  // Enter behaves like Create+ here, storing without closing; the Create button would have hidden
  // the form.
  EXPECT_TRUE(d.Form.isVisible());
  QTest::keyClick(d.Edit, Qt::Key_Escape);
  EXPECT_FALSE(d.Frame->Yes());
  EXPECT_FALSE(d.Form.isVisible());
  EXPECT_EQ(d.Stores, 1);
}

TEST(CreateFrame, CreateInAModalDialogStoresBeforeTheModalRunEnds) {
  TCreateDialog d(TCreateDialog::cbBuilds);
  // The constructor has already shown the form; hidden again, it is opened by ShowModal itself.
  d.Form.hide();
  bool modalReturned = false;
  std::optional<bool> returnedWhenStored;
  // Replaces the callback set by the constructor, so d.Stores is not counted in this test.
  d.Frame->OnStoreObject = [&](TObject*) {
    returnedWhenStored = modalReturned;
    return true;
  };
  TModalScript script;
  // Queued before ShowModal, which returns only when the dialog has ended, so the press has to
  // come from within the modal run.
  script.Next([](TModalRun& run) { run.Press("ButtonCreate"); });
  d.Form.ShowModal();
  modalReturned = true;
  // False means the object was stored while ShowModal was still running; an empty value, with
  // nothing stored, fails too.
  EXPECT_EQ(returnedWhenStored, false);
  EXPECT_TRUE(d.Frame->Yes());
  EXPECT_TRUE(script.Failures().empty());
}

TEST(CreateFrame, ButtonsNeverActAsDefaultButtons) {
  TCreateDialog d(TCreateDialog::cbAbsent);
  TFrameApply apply(&d.Form);
  for (QPushButton* b : {d.Frame->ButtonCreate, d.Frame->ButtonCreatePlus, d.Frame->ButtonCancel,
                         apply.ButtonApply, apply.ButtonCancel}) {
    // Qt lets an auto-default button in a dialog answer Enter, which would compete with the
    // frame's own key handler.
    EXPECT_FALSE(b->autoDefault()) << b->objectName().toStdString();
    EXPECT_FALSE(b->isDefault()) << b->objectName().toStdString();
  }
}

// A dialog with an edit and an Apply frame.
struct TApplyDialog {
  TForm Form{TFormOwner::None()};
  QLineEdit* Edit = new QLineEdit(&Form);
  TFrameApply* Frame = new TFrameApply(&Form);
  int Closes = 0;
  TApplyDialog() {
    // Counts the closes, so that the tests can tell a form closed once from one merely hidden or
    // closed twice.
    Form.OnClose = [this](TCloseAction&) { ++Closes; };
    AttachKeyPressHandler(Edit, [this](QObject* sender, std::uint16_t& key) {
      Frame->DefaultKeyPressHandler(sender, key);
    });
    Form.show();
  }
};

TEST(ApplyFrame, ApplyHidesTheFormBeforeTheHandlerAndThenClosesIt) {
  // Without a handler, Apply must still set Yes, hide the form and close it once.
  for (bool withHandler : {false, true}) {
    SCOPED_TRACE(withHandler);
    TApplyDialog d;
    std::optional<bool> visibleInHandler;
    QWidget* sender = nullptr;
    if (withHandler)
      d.Frame->AssignApply([&](QWidget* form) {
        sender = form;
        visibleInHandler = form->isVisible();
      });
    d.Frame->ButtonApply->click();
    EXPECT_TRUE(d.Frame->Yes());
    EXPECT_FALSE(d.Form.isVisible());
    EXPECT_EQ(d.Closes, 1);
    if (withHandler) {
      EXPECT_EQ(sender, &d.Form);
      EXPECT_EQ(visibleInHandler, false);
    }
  }
}

TEST(ApplyFrame, CancelClearsYesHidesAndClosesWithoutTheHandler) {
  TApplyDialog d;
  bool applied = false;
  d.Frame->AssignApply([&](QWidget*) { applied = true; });
  // Set first, so that the false expected below can only come from Cancel.
  d.Frame->SetYes(true);
  d.Frame->ButtonCancel->click();
  EXPECT_FALSE(d.Frame->Yes());
  EXPECT_FALSE(d.Form.isVisible());
  EXPECT_EQ(d.Closes, 1);
  EXPECT_FALSE(applied);
}

TEST(ApplyFrameInputFocus, EnterAppliesAndEscapeCancels) {
  for (auto [key, yes] : {std::pair{Qt::Key_Return, true}, std::pair{Qt::Key_Escape, false}}) {
    TApplyDialog d;
    // Starts from the opposite value, so that a key that changes nothing fails the test for either
    // key.
    d.Frame->SetYes(!yes);
    QTest::keyClick(d.Edit, key);
    EXPECT_EQ(d.Frame->Yes(), yes);
    EXPECT_FALSE(d.Form.isVisible());
    EXPECT_EQ(d.Closes, 1);
  }
}

TEST(ApplyFrame, AnExceptionOfTheHandlerEndsInTheErrorReport) {
  // Declared before the dialog, so it is in place when the click raises the error and is destroyed
  // after the dialog.
  TScriptedPrompts prompts;
  TApplyDialog d;
  d.Frame->AssignApply([](QWidget*) { throw std::runtime_error("Could not apply the values"); });
  d.Frame->ButtonApply->click();
  const auto records = prompts.Records();
  // An ASSERT, because the lines below read records[0], which must exist.
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].Kind, TPromptKind::pkMessageBox);
  EXPECT_EQ(records[0].Icon, TPromptIcon::piError);
  EXPECT_EQ(records[0].Text, "Could not apply the values");
}

}  // namespace
}  // namespace veltra
