/*
 * Lets the user build a TSelection from three combo boxes. FormCreate fills the type and mode
 * boxes once, Execute stores the caller's types, names and classes and shows the dialog, and
 * ComboBoxTypeSelect loads the value box from the list that fits the chosen type. After a
 * confirmed Execute the caller reads the rule with GetSelection. Box indexes are cast straight to
 * the enums, so the caption order must match the enum order.
 */
#include "UnitSelectionManager.h"

#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

#include "ClassUtils.h"
#include "UnitFrameApply.h"
#include "Veltra.Prompts.h"

namespace veltra {

TFSelectionManager::TFSelectionManager(TFormOwner owner) : TForm(owner) {
  setObjectName("FSelectionManager");
  setWindowFlag(Qt::Tool);
  resize(270, 240);
  setMinimumWidth(270);
  setFixedHeight(240);
  QFont tahoma("Tahoma");
  tahoma.setBold(true);
  setFont(tahoma);

  auto makeLabel = [this](const char* text, const char* name) {
    auto* l = new QLabel(text, this);
    l->setObjectName(name);
    return l;
  };
  auto makeBox = [this](const char* name) {
    auto* b = new QComboBox(this);
    b->setObjectName(name);
    return b;
  };
  Label1 = makeLabel("Selection Type", "Label1");
  ComboBoxType = makeBox("ComboBoxType");
  Label2 = makeLabel("Selection Mode", "Label2");
  ComboBoxMode = makeBox("ComboBoxMode");
  Label3 = makeLabel("Selection Value", "Label3");
  ComboBoxValue = makeBox("ComboBoxValue");
  ComboBoxValue->setEnabled(false);
  FrameApply1 = new TFrameApply(this);

  auto* fields = new QVBoxLayout;
  fields->setContentsMargins(8, 6, 8, 0);
  fields->setSpacing(2);
  for (QWidget* w : std::initializer_list<QWidget*>{Label1, ComboBoxType, Label2, ComboBoxMode, Label3, ComboBoxValue})
    fields->addWidget(w);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addLayout(fields);
  layout->addStretch(1);
  layout->addWidget(FrameApply1);

  // Qt emits activated for a choice by the user, not for setCurrentIndex, so setting the type in
  // code does not refill the value box.
  connect(ComboBoxType, &QComboBox::activated, this, Guarded([this] { ComboBoxTypeSelect(); }));
}

void TFSelectionManager::FormCreate() {
  fTypes.clear();
  fNames.clear();
  fClasses.clear();
  fClassesNames.clear();
  FrameApply1->SetYes(false);
  for (const std::string& c : SelectionTypeCaptions()) ComboBoxType->addItem(QString::fromStdString(c));
  for (const std::string& c : SelectionModeCaptions()) ComboBoxMode->addItem(QString::fromStdString(c));
  SetDoubleBuffered(true);
}

bool TFSelectionManager::Yes() const { return FrameApply1->Yes(); }

bool TFSelectionManager::Execute(const std::string& caption, const TStringArray& types,
                                 const TStringArray& names, const TClassArray& Classes) {
  fTypes = types;
  fNames = names;
  fClasses = Classes;
  // Class captions leave out null classes, so their indexes can differ from those of fClasses;
  // GetSelection allows for this.
  GetClassNames(fClasses, fClassesNames, true);
  ComboBoxType->setCurrentIndex(static_cast<int>(TSelectionType::stUser));
  ComboBoxMode->setCurrentIndex(static_cast<int>(TSelectionMode::smFromAll));
  setWindowTitle(QString::fromStdString(caption));
  ShowModal();
  return Yes();
}

// Replaces the old values and selects the first, or none when the list is empty. The box is
// enabled even then, so an editable one still accepts typed text.
void TFSelectionManager::FillValues(const TStringArray& values, bool editable) {
  ComboBoxValue->clear();
  ComboBoxValue->setEditable(editable);
  for (const std::string& v : values) ComboBoxValue->addItem(QString::fromStdString(v));
  ComboBoxValue->setCurrentIndex(values.empty() ? -1 : 0);
  ComboBoxValue->setEnabled(true);
}

void TFSelectionManager::ComboBoxTypeSelect() {
  switch (static_cast<TSelectionType>(ComboBoxType->currentIndex())) {
    case TSelectionType::stByType:
      FillValues(fTypes, false);
      break;
    case TSelectionType::stByClass:
      FillValues(fClassesNames, false);
      break;
    case TSelectionType::stByName:
      // Names are the one editable case: the user may type text that is not in the list.
      FillValues(fNames, true);
      break;
    // The other types need no value, so the box is emptied and GetSelection returns an empty one.
    default:
      ComboBoxValue->clear();
      ComboBoxValue->setEditable(false);
      ComboBoxValue->setEnabled(false);
      break;
  }
}

TSelection TFSelectionManager::GetSelection() const {
  TSelection s;
  // A box without a current entry reports -1, which is raised to 0 to give a valid enum index.
  s.Typ = static_cast<TSelectionType>(std::max(0, ComboBoxType->currentIndex()));
  s.Mode = static_cast<TSelectionMode>(std::max(0, ComboBoxMode->currentIndex()));
  s.Value = ComboBoxValue->currentText().toStdString();
  if (s.Typ == TSelectionType::stByClass)
    for (std::size_t i = 0; i < fClassesNames.size(); ++i)
      if (fClassesNames[i] == s.Value) {
        // The captions are made from the non-nil classes only.
        TClassArray present;
        for (TClass c : fClasses)
          if (c) present.push_back(c);
        // For classes {A, null, B} the captions are those of A and B. Choosing B matches i = 1,
        // and present[1] is B, whereas fClasses[1] would be null. With equal captions the first
        // match is taken.
        s.aClass = present[i];
        break;
      }
  return s;
}

}  // namespace veltra
