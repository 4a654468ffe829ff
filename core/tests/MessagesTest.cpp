#include "Veltra.Messages.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace veltra {
namespace {

// Records every message it is handed, into a journal shared by all forms of a test.
struct TJournal {
  std::vector<std::pair<int, Cardinal>> Entries;
};

class TFakeForm : public TMessageTarget {
 public:
  TFakeForm(int id, TJournal& journal, bool owned = true)
      : TMessageTarget(owned), fId(id), fJournal(journal) {}
  void Dispatch(TMessage& message) override {
    EXPECT_EQ(message.WParam, 0);
    EXPECT_EQ(message.LParam, 0);
    EXPECT_EQ(message.Result, -1);
    fJournal.Entries.emplace_back(fId, message.Msg);
    if (OnMessage) OnMessage();
  }
  std::function<void()> OnMessage;

 private:
  int fId;
  TJournal& fJournal;
};

TEST(Messenger, NotificationNumbersSitInTheApplicationRange) {
  EXPECT_EQ(WM_APP, 32768u);
  const std::pair<Cardinal, Cardinal> numbers[] = {
      {WM_NEWPROBLEM, 33769},        {WM_OPTIONSCHANGED, 33770},   {WM_ANALYSISCHANGED, 33771},
      {WM_GEOMETRYLOADED, 33773},    {WM_GEOMETRYUNLOADED, 33774}, {WM_BOUNDARYLOADED, 33776},
      {WM_BOUNDARYUNLOADED, 33777},  {WM_GEOMETRYADDED, 34769},    {WM_GEOMETRYCHANGED, 34770},
      {WM_GEOMETRYDESTROYED, 34771}, {WM_GEOMETRYDELETED, 34772},  {WM_GEOMETRYSELECTED, 34773},
      {WM_BOUNDARYADDED, 35769},     {WM_BOUNDARYOBJECTCHANGED, 35770},
      {WM_BOUNDARYDESTROYED, 35771}, {WM_BOUNDARYOBJECTDELETED, 35772},
      {WM_BOUNDARYSELECTED, 35773}};
  for (const auto& [constant, number] : numbers) EXPECT_EQ(constant, number);
}

TEST(Messenger, WithNoFormTheResultIsZero) {
  TVeltraMessanger messenger;
  EXPECT_EQ(messenger.SendSimpleMessageToAllForms(WM_NEWPROBLEM), 0);
}

TEST(Messenger, EveryOwnedFormIsReachedInCreationOrderEvenWithoutAHandler) {
  TJournal journal;
  TFakeForm first(1, journal);
  TMessageTarget plain;  // a form that handles no notification at all
  TFakeForm notOwned(2, journal, false);
  TFakeForm third(3, journal);
  TVeltraMessanger messenger;
  for (Cardinal number : {WM_BOUNDARYADDED, WM_BOUNDARYDESTROYED}) {
    journal.Entries.clear();
    EXPECT_EQ(messenger.SendSimpleMessageToAllForms(number), 3);
    EXPECT_EQ(journal.Entries, (std::vector<std::pair<int, Cardinal>>{{1, number}, {3, number}}));
  }
  notOwned.SetOwnedByApplication(true);
  EXPECT_EQ(messenger.SendSimpleMessageToAllForms(WM_GEOMETRYADDED), 4);
}

TEST(Messenger, HandlersRunSynchronouslyOneAfterTheOther) {
  TJournal journal;
  TFakeForm first(1, journal), second(2, journal);
  bool firstDone = false;
  first.OnMessage = [&] { firstDone = true; };
  second.OnMessage = [&] { EXPECT_TRUE(firstDone); };
  TVeltraMessanger().SendSimpleMessageToAllForms(WM_GEOMETRYSELECTED);
  EXPECT_EQ(journal.Entries.size(), 2u);
}

TEST(Messenger, AFormDestroyedByAnEarlierHandlerIsSkipped) {
  TJournal journal;
  TFakeForm closer(1, journal);
  auto victim = std::make_unique<TFakeForm>(2, journal);
  TFakeForm last(3, journal);
  std::unique_ptr<TFakeForm> created;
  closer.OnMessage = [&] {
    victim.reset();
    created = std::make_unique<TFakeForm>(4, journal);  // born during the walk: not reached now
  };
  EXPECT_EQ(TVeltraMessanger().SendSimpleMessageToAllForms(WM_NEWPROBLEM), 2);
  EXPECT_EQ(journal.Entries,
            (std::vector<std::pair<int, Cardinal>>{{1, WM_NEWPROBLEM}, {3, WM_NEWPROBLEM}}));
}

}  // namespace
}  // namespace veltra
