// The geometry dialogs against a real problem: creation mode on show and close, default names and
// their renumbering, the button frame and its keys, the picker and the parameter grid frames, the
// straight line's pick chain and the delete dialog's close-on-invalidate rule.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <functional>

#include "ClassUtils.h"
#include "CoordinateSystems.h"
#include "Geometry.Selection.h"
#include "GeometryDialogTestSupport.h"
#include "Geometry.Points.h"
#include "Models.Geometry.h"
#include "StringGrid.h"
#include "UnitFDeleteGeometry.h"
#include "UnitFPoint.h"
#include "UnitFPointAtLine.h"
#include "UnitFFourLineSurface.h"
#include "UnitFStraightLine.h"
#include "UnitFTwoLineSurface.h"
#include "UnitFrameCreate.h"
#include "UnitFrameGetObject.h"
#include "UnitFrameParameters.h"
#include "UnitFrameVector.h"
#include "UnitObjectManager.h"
#include "Veltra.Messages.h"

namespace veltra::testing {
namespace {

// With start position 0, rfind can match at the very beginning and nowhere else, so the rest of a
// long log entry is not searched. An empty prefix matches.
bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

// Records, for every notification, whether a dialog was visible and in creation mode then.
class TNotificationProbe : public TMessageTarget {
 public:
  // The dialog is borrowed, not owned, and must outlive the probe.
  explicit TNotificationProbe(TFGeom* dialog) : fDialog(dialog) {}
  void Dispatch(TMessage& message) override {
    // Creation mode is recognised by address: the global selection then points at this dialog's
    // own candidate list. The state is sampled during the notification, because after the click
    // has returned the order of hiding and creating can no longer be seen.
    if (message.Msg == WM_GEOMETRYADDED)
      added.push_back({fDialog->isVisible(), GeometrySelection().Objects() == &fDialog->TempObjects()});
  }
  struct TState {
    bool visible;
    bool inCreationMode;
  };
  std::vector<TState> added;

 private:
  TFGeom* fDialog;
};

using GeometryDialogs = GeometryDialogTest;

// Runs the same life cycle for three dialogs: show collects the candidates and publishes them to
// the global selection, close clears both and drops the trial object. Each round must leave the
// selection empty for the next dialog.
TEST_F(GeometryDialogs, ShowCollectsCandidatesOfTheSlaveKindAndCloseEndsTheModeAndDropsThePreview) {
  AddPointsAndLine();
  // The line also brought a generated point of its own into the model.
  struct TCase {
    const char* dialog;
    std::function<TFGeom*()> make;
    TGeomBasic kind;
    std::vector<std::string> among;
    std::vector<std::string> notAmong;
  };
  const std::vector<TCase> cases = {
      {"point", [this] { return Make<TFPoint>(); }, TGeomBasic::gbBase, {"P1", "P2", "L1"}, {}},
      {"point at line", [this] { return Make<TFPointAtLine>(); }, TGeomBasic::gbLine, {"L1"}, {"P1", "P2"}},
      {"straight line", [this] { return Make<TFStraightLine>(); }, TGeomBasic::gbPoint, {"P1", "P2"}, {"L1"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.dialog);
    TFGeom* dialog = c.make();
    EXPECT_EQ(dialog->SlaveGeomBasic(), c.kind);
    dialog->show();
    std::vector<std::string> names;
    for (TGeomObject* o : dialog->TempObjects()) names.push_back(o->Name());
    // Exactly one match is asked for, so a candidate collected twice fails just like a missing
    // one.
    const auto has = [&names](const std::string& n) { return std::count(names.begin(), names.end(), n) == 1; };
    for (const std::string& n : c.among) EXPECT_TRUE(has(n)) << n;
    for (const std::string& n : c.notAmong) EXPECT_FALSE(has(n)) << n;
    // The names above leave out the line's generated point; comparing the total with the model's
    // own count covers it, and any surplus candidate too.
    EXPECT_EQ(static_cast<int>(names.size()), problem->GetGeometryBasicNumber(c.kind));
    EXPECT_EQ(GeometrySelection().Objects(), &dialog->TempObjects());

    // Puts a trial object into the model directly, so that close has something to drop whichever
    // dialog is being tested.
    problem->TryCreatePoint("TRIAL", "0", "0", "0", "Cartesian");
    ASSERT_NE(problem->GeometryModel()->TryObject(), nullptr);
    dialog->close();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(dialog->TempObjects().empty());
    EXPECT_EQ(GeometrySelection().Objects(), nullptr);
    EXPECT_EQ(problem->GeometryModel()->TryObject(), nullptr);
  }
}

// The pickers' "..." and ">>" show their captions whole in their bold font.
TEST_F(GeometryDialogs, EveryPickerButtonShowsItsCaptionWhole) {
  const std::vector<std::pair<const char*, std::function<TFGeom*()>>> dialogs = {
      {"point at line", [this] { return Make<TFPointAtLine>(); }},
      {"straight line", [this] { return Make<TFStraightLine>(); }},
      {"two line surface", [this] { return Make<TFTwoLineSurface>(); }},
      {"four line surface", [this] { return Make<TFLineSurface>(); }},
  };
  for (const auto& [what, make] : dialogs) {
    SCOPED_TRACE(what);
    TFGeom* dialog = make();
    dialog->show();
    // Lets pending layout and show events run, so that the widths read below are the final ones.
    QCoreApplication::processEvents();
    const auto pickers = dialog->findChildren<TFrameGetObject*>();
    ASSERT_FALSE(pickers.empty());
    for (const TFrameGetObject* picker : pickers)
      for (const QPushButton* button : {picker->ButtonPick, picker->ButtonSel}) {
        const int text = QFontMetrics(button->font()).horizontalAdvance(button->text());
        // Asks for 6 px beyond the bare text: a caption 14 px wide needs a button of at least 20
        // px.
        EXPECT_GE(button->width(), text + 6) << button->text().toStdString() << ": " << button->width() << " px for "
                                             << text << " px of text";
        // A button can be wide enough and still be pushed over the edge. Its rectangle is
        // therefore mapped into dialog coordinates and must lie wholly inside the dialog.
        const QRect shown(button->mapTo(dialog, QPoint(0, 0)), button->size());
        EXPECT_TRUE(dialog->rect().contains(shown)) << button->text().toStdString();
      }
    dialog->close();
  }
}

// The new number is the largest ID plus one and replaces the digits at the end of the name. Digits
// in the middle stay, as in A12B, and a name of digits alone keeps them all and gets the number
// appended: 123 becomes 1238. Without a model the number is -1 + 1 = 0.
TEST_F(GeometryDialogs, RenumberingGivesTheNextFreeIdAsTheTrailingNumber) {
  struct TCase {
    bool withModel;
    const char* typed;
    const char* expected;
  };
  // The largest ID is made 7 below; without a geometry model it counts as -1.
  const TCase cases[] = {
      {true, "POINT", "POINT8"}, {true, "Wall3", "Wall8"}, {true, "A12B", "A12B8"},
      {true, "123", "1238"},     {false, "SOLID", "SOLID0"}, {false, "SOLID5", "SOLID0"},
  };
  // The next object made takes the ID set here, so P gets 7 and the expected names don't depend on
  // how many objects earlier tests created. The assertion below confirms it.
  TGeomObject::SetCurrentID(7);
  ASSERT_TRUE(problem->CreatePoint("P", "0", "0", "0", "Cartesian"));
  ASSERT_EQ(problem->MaxGeomID(), 7);
  QLineEdit edit;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.typed);
    // Nothing loads the model again, so the cases without a model have to stay at the end of the
    // table.
    if (!c.withModel) problem->UnLoadGeometryModel();
    edit.setText(c.typed);
    RenumberNameEdit(&edit);
    EXPECT_EQ(edit.text().toStdString(), c.expected);
  }
  // Takes the problem away altogether. The fixture holds the source from before the test and
  // restores it in its tear-down, so nothing needs putting back here.
  SetCurrentProblemSource(nullptr);
  edit.setText("POINT");
  RenumberNameEdit(&edit);
  EXPECT_EQ(edit.text(), "POINT") << "no problem, no renumbering";
}

// The largest ID is 7, so the dialog opens with POINT8. The first click stores it and moves the
// edit to POINT9, the second stores that and moves on to POINT10, with no typing in between.
TEST_F(GeometryDialogs, TwoCreatePlusInARowMakeTwoPointsWithConsecutiveNames) {
  TGeomObject::SetCurrentID(7);
  ASSERT_TRUE(problem->CreatePoint("P", "0", "0", "0", "Cartesian"));
  ASSERT_EQ(problem->MaxGeomID(), 7);
  // Leaves the creation of P out, so that exactly two entries are expected below.
  Mark();
  TFPoint* dialog = Make<TFPoint>();
  dialog->show();
  EXPECT_EQ(dialog->LabeledEditName->text(), "POINT8");
  dialog->CreateFrame1->ButtonCreatePlus->click();
  dialog->CreateFrame1->ButtonCreatePlus->click();
  ASSERT_NE(Find("POINT8"), nullptr);
  ASSERT_NE(Find("POINT9"), nullptr);
  EXPECT_EQ(dialog->LabeledEditName->text(), "POINT10");
  EXPECT_TRUE(dialog->isVisible());
  const auto entries = Entries();
  ASSERT_EQ(entries.size(), 2u);
  // The comparison ends at the carriage return; what the entry says on its further lines is left
  // open.
  EXPECT_TRUE(StartsWith(entries[0], "Information : Geom object created : POINT8 (Local Point)\r"));
  EXPECT_TRUE(StartsWith(entries[1], "Information : Geom object created : POINT9 (Local Point)\r"));
}

// The number typed by the user is no starting point for the next name. Wall3 is stored as typed
// and gets ID 7, after which its 3 gives way to 8, the next ID, and not to 4.
TEST_F(GeometryDialogs, ATypedNameKeepsItsWordAndTakesTheNextNumberAfterAStore) {
  TGeomObject::SetCurrentID(6);
  ASSERT_TRUE(problem->CreatePoint("P", "0", "0", "0", "Cartesian"));
  ASSERT_EQ(problem->MaxGeomID(), 6);
  TFPoint* dialog = Make<TFPoint>();
  dialog->show();
  dialog->LabeledEditName->setText("Wall3");
  dialog->CreateFrame1->ButtonCreatePlus->click();
  ASSERT_NE(Find("Wall3"), nullptr);
  EXPECT_EQ(Find("Wall3")->ID(), 7);
  EXPECT_EQ(dialog->LabeledEditName->text(), "Wall8");
}

// The tests that send keys or make a window active run alone: the input focus belongs to the whole
// display, and a window of a test beside them may take it.
class GeometryDialogsInputFocus : public GeometryDialogs {};

TEST_F(GeometryDialogsInputFocus, EnterInABoundEditCreatesAndEscapeCloses) {
  TFPoint* dialog = Make<TFPoint>();
  dialog->show();
  // Read before the key is sent, because a successful store renumbers the edit and the name would
  // then be that of the next object.
  const std::string name = dialog->LabeledEditName->text().toStdString();
  // Return in a coordinate edit acts like Create+: the point is stored and the dialog stays open.
  QTest::keyClick(dialog->FrameVector1->LabeledEditX2, Qt::Key_Return);
  EXPECT_NE(Find(name), nullptr);
  EXPECT_TRUE(dialog->isVisible());
  QTest::keyClick(dialog->LabeledEditName, Qt::Key_Escape);
  EXPECT_FALSE(dialog->isVisible());
  // Still one object, so Escape closed the dialog without storing a second point.
  EXPECT_EQ(ObjectCount(), 1);
}

// Handlers of the added notification must find the dialog hidden and the selection released
// already. Checking after the click would not show the order, so the probe notes both states at
// the moment the message arrives.
TEST_F(GeometryDialogs, CreateHidesTheDialogAndEndsTheModeBeforeTheObjectIsMade) {
  TFPoint* dialog = Make<TFPoint>();
  dialog->show();
  TNotificationProbe probe(dialog);
  dialog->CreateFrame1->ButtonCreate->click();
  // A single notification is expected; the assertion also guards the index 0 used below.
  ASSERT_EQ(probe.added.size(), 1u);
  EXPECT_FALSE(probe.added[0].visible);
  EXPECT_FALSE(probe.added[0].inCreationMode);
  EXPECT_EQ(ObjectCount(), 1);
}

// After a refusal the user must be able to correct the input and try again, so the name, its
// number and the faulty text all stay as they were.
TEST_F(GeometryDialogs, AFailedCreateKeepsTheInputAndTheNumberAndTellsTheReasonInTheLogAndABox) {
  TFPoint* dialog = Make<TFPoint>();
  dialog->show();
  const QString name = dialog->LabeledEditName->text();
  // An expression with its second operand missing, which cannot be evaluated to a coordinate.
  dialog->FrameVector1->LabeledEditX1->setText("1+");
  Mark();
  dialog->CreateFrame1->ButtonCreatePlus->click();
  EXPECT_EQ(ObjectCount(), 0);
  EXPECT_EQ(dialog->LabeledEditName->text(), name);
  EXPECT_EQ(dialog->FrameVector1->LabeledEditX1->text(), "1+");
  EXPECT_TRUE(StartsWith(LastEntry(), "Error : ")) << LastEntry();
  ASSERT_FALSE(prompts.Records().empty());
  EXPECT_EQ(prompts.Records().back().Icon, TPromptIcon::piError);
  // The box shows the problem's own reason word for word, so the dialog adds no wording of its
  // own.
  EXPECT_EQ(prompts.Records().back().Text, problem->CreationRefusal());
}

// Checks the starting state before show, then changes one coordinate and the system. Both changes
// have to reach the model's trial object without a button being pressed.
TEST_F(GeometryDialogs, PointDialogListsTheSystemsAndPreviewsEveryChange) {
  TFPoint* dialog = Make<TFPoint>();
  QStringList systems;
  for (int i = 0; i < dialog->ComboBoxSystem->count(); ++i) systems << dialog->ComboBoxSystem->itemText(i);
  EXPECT_EQ(systems, (QStringList{"Cartesian", "Cylindrical", "Spherical", "Toroidal", "Oblate Spheroidal",
                                  "Prolate Spheroidal"}));
  EXPECT_EQ(dialog->ComboBoxSystem->currentText(), "Cartesian");
  EXPECT_EQ(dialog->windowTitle(), "Point");
  EXPECT_EQ(dialog->FrameVector1->LabeledEditX1->text(), "0");

  dialog->show();
  // Setting the text is enough to make a preview. X3 is the third coordinate, hence index 2 below.
  dialog->FrameVector1->LabeledEditX3->setText("2");
  TGeomObject* preview = problem->GeometryModel()->TryObject();
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(preview->Name(), dialog->LabeledEditName->text().toStdString());
  ASSERT_NE(AsClass<TBasePoint>(preview), nullptr);
  EXPECT_DOUBLE_EQ(AsClass<TBasePoint>(preview)->LocalPosition()[2], 2.0);
  dialog->ComboBoxSystem->setCurrentText("Spherical");
  // Fetched again after the change, since the earlier pointer need not be the current trial object
  // any more.
  preview = problem->GeometryModel()->TryObject();
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(preview->LocalSystem()->TypeName(), "Spherical");
  EXPECT_EQ(ObjectCount(), 0) << "a preview is no object of the model";
}

// Separates the silent preview from the explicit Create. With an empty picker TryCreateObject
// returns false and logs nothing, so that merely editing does not fill the log, while the button
// leads to a logged reason.
TEST_F(GeometryDialogs, PointAtLineNeedsATargetAndUsesTheLineByName) {
  AddPointsAndLine();
  TFPointAtLine* dialog = Make<TFPointAtLine>();
  dialog->show();
  EXPECT_EQ(dialog->LabeledEditName->text().left(5), "POINT");
  EXPECT_FALSE(dialog->TryCreateObject()) << "an empty picker asks nothing of the problem";
  EXPECT_TRUE(Entries().empty());
  // Taken after the points and the line exist, so the check shows that the refused click added
  // nothing.
  const int count = ObjectCount();
  dialog->CreateFrame1->ButtonCreatePlus->click();
  EXPECT_EQ(ObjectCount(), count);
  EXPECT_NE(LastEntry().find("No line is chosen."), std::string::npos) << "Create asks and is told why";

  TObject* line = Find("L1");
  // Hands the line over as a finished pick on the screen would, without a view.
  dialog->FrameGetTargetLine->ObjectPicked(line);
  EXPECT_NE(problem->GeometryModel()->TryObject(), nullptr) << "a pick previews";
  dialog->LabeledEditPosition->setText("0.5");
  // The store renumbers the edit, so the name is kept beforehand.
  const std::string name = dialog->LabeledEditName->text().toStdString();
  dialog->CreateFrame1->ButtonCreatePlus->click();
  EXPECT_NE(Find(name), nullptr);
}

// Follows the pick chain through both pickers, then a store made with the Return key, and checks
// when the candidate list is collected anew.
TEST_F(GeometryDialogsInputFocus, StraightLinePicksAlternateBetweenBeginAndEndAndRecollectAfterAStore) {
  AddPointsAndLine();
  TFStraightLine* dialog = Make<TFStraightLine>();
  dialog->show();
  // The screen stands in: each picker records that it started picking and keeps the callback.
  std::vector<std::string> picking;
  TAfterPickMethod pending;
  for (TFrameGetObject* frame : {dialog->FrameGetBegin, dialog->FrameGetEnd})
    frame->OnPickObject = [&picking, &pending, frame](TAfterPickMethod after) {
      picking.push_back(frame->objectName().toStdString());
      // The callback is kept and not called, which leaves the test to decide when a pick ends and
      // with which point.
      pending = std::move(after);
      return true;
    };
  TObject* p1 = Find("P1");
  TObject* p2 = Find("P2");

  // One click starts the whole chain: the first point fills the begin picker and starts the end
  // picker, the second fills that and starts the begin picker again. Three starts are therefore
  // recorded for two points.
  dialog->FrameGetBegin->ButtonPick->click();
  pending(p1);
  EXPECT_EQ(dialog->FrameGetBegin->TheObject(), p1);
  EXPECT_EQ(problem->GeometryModel()->TryObject(), nullptr) << "no preview with one point";
  pending(p2);
  EXPECT_EQ(dialog->FrameGetEnd->TheObject(), p2);
  EXPECT_EQ(picking, (std::vector<std::string>{"FrameGetBegin", "FrameGetEnd", "FrameGetBegin"}));
  ASSERT_NE(problem->GeometryModel()->TryObject(), nullptr);

  // A point made outside the dialog does not reach the candidates by itself; the list keeps its
  // size until the dialog stores a line.
  const std::size_t before = dialog->TempObjects().size();
  ASSERT_TRUE(problem->CreatePoint("P3", "0", "1", "0", "Cartesian"));
  EXPECT_EQ(dialog->TempObjects().size(), before);
  const std::string name = dialog->LabeledEditName->text().toStdString();
  QTest::keyClick(dialog->LabeledEditName, Qt::Key_Return);
  ASSERT_NE(Find(name), nullptr);
  // The new list holds at least P3, which was missing before the store.
  EXPECT_GT(dialog->TempObjects().size(), before) << "the candidates follow the model after a store";
  EXPECT_EQ(static_cast<int>(dialog->TempObjects().size()), problem->GetGeometryBasicNumber(TGeomBasic::gbPoint));
  // The selection must still point at the dialog's list after it was refilled, or picking would
  // work on other objects.
  EXPECT_EQ(GeometrySelection().Objects(), &dialog->TempObjects());
}

TEST_F(GeometryDialogs, StraightLineListChoiceFillsOnePickerAndCancelEmptiesIt) {
  AddPointsAndLine();
  TFStraightLine* dialog = Make<TFStraightLine>();
  dialog->show();
  TModalScript script;
  const int points = problem->GetGeometryBasicNumber(TGeomBasic::gbPoint);
  // The answer has to be queued before the click, because the click returns only when the modal
  // list has been closed.
  script.Next([points](TModalRun& run) {
    EXPECT_EQ(run.Form().windowTitle(), "Select End Point");
    auto& list = *static_cast<TFObjectManager&>(run.Form()).ListBoxObjects;
    EXPECT_EQ(list.count(), points) << "points only";
    // Rows count from 0, so this is the second point, P2.
    list.setCurrentRow(1);
    run.Press("ButtonApply");
  });
  dialog->FrameGetEnd->ButtonSel->click();
  EXPECT_EQ(dialog->FrameGetEnd->TheObject(), Find("P2"));

  // Cancel is not the same as leaving the choice alone: the picker held P2 and is empty
  // afterwards.
  script.Next([](TModalRun& run) { run.Press("ButtonCancel"); });
  dialog->FrameGetEnd->ButtonSel->click();
  EXPECT_EQ(dialog->FrameGetEnd->TheObject(), nullptr);
  EXPECT_EQ(dialog->FrameGetEnd->ButtonObject->text(), "NONE : Unknown");
  // Both clicks opened the list once, so no queued answer was left unused.
  EXPECT_EQ(script.Runs(), 2);
  EXPECT_TRUE(script.Failures().empty());
}

// With no point in the model there is nothing to choose from, so the call returns false before a
// modal list is opened. A list shown here would count as a run.
TEST_F(GeometryDialogs, ListChoiceWithoutAnyGeometryOffersNothing) {
  TFStraightLine* dialog = Make<TFStraightLine>();
  dialog->show();
  TModalScript script;
  TObject* point = nullptr;
  EXPECT_FALSE(dialog->SelectBeginPoint(point));
  EXPECT_EQ(script.Runs(), 0);
}

// --- picker frame ---

TEST_F(GeometryDialogs, PickerShowsNameAndClassCaptionAndCutsLongTitles) {
  AddPointsAndLine();
  ASSERT_TRUE(problem->CreatePoint("AVeryLongPointNameThatCannotPossiblyFitIntoTheButton", "0", "0", "1",
                                   "Cartesian"));
  QWidget host;
  // A font of fixed pixel size set on the host, from which the frame takes it, so that the test
  // and the button measure the text alike.
  QFont font("DejaVu Sans Mono");
  font.setPixelSize(12);
  host.setFont(font);
  auto* frame = new TFrameGetObject(&host, "FrameGetObject1", "Object");
  host.resize(300, 80);
  // The width is fixed before the object is set, because the caption is cut to the width the
  // button has at that time.
  frame->ButtonObject->setFixedWidth(150);
  frame->ShowObject();
  EXPECT_EQ(frame->ButtonObject->text(), "NONE : Unknown");

  const QFontMetrics metrics(font);
  for (const char* name : {"L1", "AVeryLongPointNameThatCannotPossiblyFitIntoTheButton"}) {
    SCOPED_TRACE(name);
    TGeomObject* object = Find(name);
    frame->SetTheObject(object);
    const QString full = QString::fromStdString(name) + " : " +
                         QString::fromStdString(ClassNameToCaption(object->ClassName()));
    const int textWidth = metrics.horizontalAdvance(full);
    QString expected = full;
    // The same calculation as in the elision test below, with real text widths. A caption of 60
    // characters measuring 300 px would keep 150 * 60 / 300 - 3 = 27 characters before the dots.
    if (textWidth > 150) expected = full.left(150 * full.size() / textWidth - 3) + "...";
    EXPECT_EQ(frame->ButtonObject->text(), expected);
  }
  EXPECT_TRUE(frame->ButtonObject->text().endsWith("...")) << "the long title is cut";
}

// Assumes that all characters are equally wide: the share that fits is width * length / text
// width, rounded down, less three for the dots. In the last case this gives 20 * 10 / 100 - 3 =
// -1, and the dots alone remain.
TEST(ObjectCaptionElision, CutsToTheShareOfCharactersThatFitsLessThree) {
  struct TCase {
    const char* caption;
    int width, textWidth;
    const char* expected;
  };
  const TCase cases[] = {
      {"ABCDEFGHIJ", 100, 100, "ABCDEFGHIJ"},  // fits exactly
      {"ABCDEFGHIJ", 100, 50, "ABCDEFGHIJ"},
      {"ABCDEFGHIJ", 60, 100, "ABC..."},       // Trunc(60*10/100) - 3 = 3
      {"ABCDEFGHIJ", 69, 100, "ABC..."},       // Trunc(6.9) - 3 = 3
      {"ABCDEFGHIJ", 20, 100, "..."},          // nothing of the text is left
  };
  for (const TCase& c : cases)
    EXPECT_EQ(ElideObjectCaption(c.caption, c.width, c.textWidth).toStdString(), c.expected) << c.width;
}

// A picker with no handlers assigned must tolerate clicks on both its buttons. With a handler,
// setting an object reports it exactly once.
TEST_F(GeometryDialogs, PickerWithoutEventsDoesNothingAndItsButtonShowsTheObjectInformation) {
  AddPointsAndLine();
  QWidget host;
  auto* frame = new TFrameGetObject(&host, "FrameGetObject1", "Object");
  TModalScript script;
  frame->ButtonPick->click();
  frame->ButtonSel->click();
  EXPECT_EQ(script.Runs(), 0);
  EXPECT_EQ(frame->TheObject(), nullptr);

  int setCalls = 0;
  frame->OnSetObject = [&setCalls](TObject*) { ++setCalls; };
  frame->SetTheObject(Find("L1"));
  EXPECT_EQ(setCalls, 1);
  // Only a press is sent and no release, so the information has to appear while the button goes
  // down.
  QTest::mousePress(frame->ButtonObject, Qt::RightButton);
  const auto records = prompts.Records();
  ASSERT_FALSE(records.empty());
  EXPECT_EQ(records.back().Kind, TPromptKind::pkHint);
  // The expected text comes from the same function the object information is built with, so a
  // change of its layout does not break this test.
  EXPECT_EQ(records.back().Text, GetObjectInformation(true, true, Find("L1")));
}

// --- parameter grid frame ---

TEST(ParameterGridFrame, TitlesMergingEmptinessAndFixedColumns) {
  // Needs no problem: the frame works on its grid alone. Cells takes the column first and then the
  // row, and row 0 holds the titles.
  QWidget host;
  auto* frame = new TFrameParameters(&host);
  TStringGrid* grid = frame->StringGridParameters;
  EXPECT_EQ(grid->Cells(0, 0), "Params");
  EXPECT_EQ(grid->Cells(1, 0), "Name");
  EXPECT_EQ(grid->Cells(2, 0), "Value");
  EXPECT_TRUE(frame->IsEmpty()) << "a blank starting row is empty";

  frame->SetParameters({"R", "H"}, {"1", "2"});
  std::string warning;
  // While merging, a name already in the grid keeps its old value: R stays 1, the 5 is dropped and
  // reported in the warning, and W is appended as a new row.
  frame->AddParameters({"R", "W"}, {"5", "3"}, true, warning);
  EXPECT_EQ(warning, "Value merged R");
  TStringArray names, values;
  frame->GetParameters(names, values);
  EXPECT_EQ(names, (TStringArray{"R", "H", "W"}));
  EXPECT_EQ(values, (TStringArray{"1", "2", "3"}));
  EXPECT_EQ(grid->Cells(0, 3), "2") << "rows are numbered from 0";
  // Without merging a repeated name is appended as a second row, and the warning left by the call
  // before is emptied.
  frame->AddParameters({"R"}, {"7"}, false, warning);
  frame->GetParameters(names, values);
  EXPECT_EQ(names, (TStringArray{"R", "H", "W", "R"}));
  EXPECT_TRUE(warning.empty());
  EXPECT_FALSE(frame->IsEmpty());

  // There are two rows here, so emptiness depends on what the cells hold and not on the number of
  // rows.
  frame->SetParameters({"", ""}, {"", ""});
  EXPECT_TRUE(frame->IsEmpty()) << "rows of blank cells only";
  frame->Clear();
  EXPECT_EQ(grid->RowCount(), 1);

  // Two fixed columns lock the row number and the name and leave the value open; with editing
  // enabled only the number is locked.
  frame->SetEnableEditing(false);
  EXPECT_EQ(grid->FixedCols(), 2);
  frame->SetParameters({"R"}, {"1"});
  EXPECT_EQ(grid->FixedCols(), 2) << "refilling keeps the editing state";
  frame->AddParameters({"H"}, {"2"}, true, warning);
  EXPECT_EQ(grid->FixedCols(), 2) << "so does adding";
  frame->SetEnableEditing(true);
  EXPECT_EQ(grid->FixedCols(), 1);
}

TEST(ParameterGridFrameInputFocus, EnterInTheLastCellAppendsARowAndEditKeysReachTheOwner) {
  QWidget host;
  auto* frame = new TFrameParameters(&host);
  frame->SetParameters({"R"}, {"1"});
  int edits = 0;
  frame->OnEditKey = [&edits] { ++edits; };
  // Column 2 in row 1 is the last cell of a grid with a title row and one parameter. Return there
  // adds a row, which makes three rows, and the new one is numbered 1.
  frame->StringGridParameters->SetCurrentCell(2, 1);
  QTest::keyRelease(frame->StringGridParameters, Qt::Key_Return);
  EXPECT_EQ(frame->StringGridParameters->RowCount(), 3);
  EXPECT_EQ(frame->StringGridParameters->Cells(0, 2), "1");
  QTest::keyRelease(frame->StringGridParameters, Qt::Key_Down);
  // Two keys were released but one edit was reported: Return counts, Down does not.
  EXPECT_EQ(edits, 1) << "arrow keys are no edits";

  frame->SetEnableEditing(false);
  // Again the last cell, now in the added row, so that the locked names are what stops a further
  // row and not the position.
  frame->StringGridParameters->SetCurrentCell(2, 2);
  QTest::keyRelease(frame->StringGridParameters, Qt::Key_Return);
  EXPECT_EQ(frame->StringGridParameters->RowCount(), 3) << "no rows are added while names are fixed";
}

// --- delete dialog ---

TEST_F(GeometryDialogs, DeleteDialogCaptionsNameTheKind) {
  // Before any kind is set the dialog stands at BASE, which the first check relies on; SetBasic
  // must then change both captions together.
  TFDeleteGeometry* dialog = Make<TFDeleteGeometry>();
  EXPECT_EQ(dialog->ButtonSelect->text(), "Select objects (BASE)");
  const std::pair<TGeomBasic, const char*> cases[] = {
      {TGeomBasic::gbBase, "BASE"},       {TGeomBasic::gbPoint, "POINT"}, {TGeomBasic::gbLine, "LINE"},
      {TGeomBasic::gbSurface, "SURFACE"}, {TGeomBasic::gbSolid, "SOLID"},
  };
  for (const auto& [kind, word] : cases) {
    dialog->SetBasic(kind);
    EXPECT_EQ(dialog->ButtonSelect->text().toStdString(), std::string("Select objects (") + word + ")");
    EXPECT_EQ(dialog->LabelSelectedCaption->text().toStdString(), std::string("Selected objects (") + word + ")");
  }
  EXPECT_EQ(dialog->CreateFrame1->ButtonCreate->text(), "Delete");
  EXPECT_EQ(dialog->CreateFrame1->ButtonCreatePlus->text(), "Delete+");
  EXPECT_EQ(dialog->windowTitle(), "Delete Geometry Objects");
}

// Deleting sends an invalidation that would normally close this dialog. Delete+ has to survive the
// one it causes itself and be armed again afterwards, so that a later one from elsewhere still
// closes it.
TEST_F(GeometryDialogs, DeletePlusStaysOpenThroughItsOwnDeletionAndTheNextInvalidationCloses) {
  AddPointsAndLine();
  TFDeleteGeometry* dialog = Make<TFDeleteGeometry>();
  dialog->show();
  dialog->SetBasic(TGeomBasic::gbLine);
  EXPECT_EQ(dialog->LabelSelectedCount->text(), "0");
  // Selects through the problem, as a pick in the view would, and not through the dialog, so the
  // count has to follow by notification.
  ASSERT_TRUE(problem->GeometryPickSelect(true, Find("L1")));
  EXPECT_EQ(dialog->LabelSelectedCount->text(), "1") << "the count follows the selection";

  dialog->CreateFrame1->ButtonCreatePlus->click();
  EXPECT_EQ(Find("L1"), nullptr);
  EXPECT_NE(Find("P1"), nullptr);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_TRUE(dialog->CloseOnInvalidate());
  EXPECT_EQ(dialog->LabelSelectedCount->text(), "0");
  // The two objects are L1 and the point generated with it; P1 was made on its own and stays.
  EXPECT_TRUE(StartsWith(LastEntry(), "Information : 2 geometry object(s) deleted")) << "with its generated point";

  Mark();
  // The dialog must not stay disarmed when the deletion fails and no message arrives to be
  // ignored.
  dialog->CreateFrame1->ButtonCreatePlus->click();  // nothing selected now: the problem says so
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_FALSE(Entries().empty());
  EXPECT_TRUE(dialog->CloseOnInvalidate()) << "no deletion, no notification: the dialog is armed all the same";

  // An invalidation the dialog did not cause, which closes it.
  TVeltraMessanger().SendSimpleMessageToAllForms(WM_GEOMETRYUNLOADED);
  EXPECT_FALSE(dialog->isVisible());
}

TEST_F(GeometryDialogs, DeleteReArmsOnShowAndCanLeaveGeneratedObjects) {
  AddPointsAndLine();
  TFDeleteGeometry* dialog = Make<TFDeleteGeometry>();
  dialog->show();
  dialog->SetBasic(TGeomBasic::gbLine);
  dialog->CheckBoxDeleteGenerated->setChecked(false);
  // Counted with the generated point included, so an unchanged number after the deletion proves
  // that it was kept.
  const int points = problem->GetGeometryBasicNumber(TGeomBasic::gbPoint);
  ASSERT_TRUE(problem->GeometryPickSelect(true, Find("L1")));
  // Plain Delete hides the dialog, unlike Delete+, and must leave it armed as well.
  dialog->CreateFrame1->ButtonCreate->click();
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(Find("L1"), nullptr);
  EXPECT_EQ(problem->GetGeometryBasicNumber(TGeomBasic::gbPoint), points) << "the generated point stays";
  EXPECT_TRUE(dialog->CloseOnInvalidate());

  // The same dialog is shown a second time, to prove that a deletion in its earlier life does not
  // keep it open when a new problem arrives.
  dialog->show();
  TVeltraMessanger().SendSimpleMessageToAllForms(WM_NEWPROBLEM);
  EXPECT_FALSE(dialog->isVisible());
}

// Uses no fixture, so no problem is made current here. The count then falls back to 0, and both
// buttons must neither prompt nor close the dialog.
TEST(DeleteGeometryWithoutProblem, CountsZeroAndDoesNothing) {
  TScriptedPrompts prompts;
  std::unique_ptr<TFDeleteGeometry> dialog(CreateForm<TFDeleteGeometry>());
  dialog->show();
  EXPECT_EQ(dialog->LabelSelectedCount->text(), "0");
  dialog->ButtonSelect->click();
  dialog->CreateFrame1->ButtonCreatePlus->click();
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_TRUE(prompts.Records().empty());
}

}  // namespace
}  // namespace veltra::testing
