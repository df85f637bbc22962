// The editor window's clipboard against a second X client on its own connection: the
// editor's own text pasted back and served to the other client by target, refusals,
// pastes of another owner's text (limits, zero bytes, refusals, silence), and pastes
// started by Ctrl+V on the display thread, which leave other events queued, take no
// late answer to an earlier paste, whoever owns the clipboard by then, do not wait on an
// owner that floods them with answers, and pay nothing for what others sent a paste's
// window after it ended.

#include "EditorWindowHarness.h"
#include "SecondClient.h"
#include "XvfbEnvironment.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{

using namespace quorvel_test;
using namespace std::chrono_literals;

class PasteControl : public IControl
{
public:
  PasteControl(const IRECT& bounds)
    : IControl(bounds)
  {}

  void Draw(IGraphics& g) override { g.FillRect(kBlue, mRECT); }
  bool OnKeyDown(float, float, const IKeyPress& key) override
  {
    if (!key.C || key.VK != kVK_V)
      return false;
    Log("paste");
    WDL_String text;
    const bool pasted = GetUI()->GetTextFromClipboard(text);
    Log(pasted ? std::string("got ") + text.Get() : std::string("nothing"));
    return true;
  }
  void OnMouseDown(float, float, const IMouseMod&) override { Log("press"); }

  std::vector<std::string> Entries() const
  {
    std::lock_guard lock(mMutex);
    return mLog;
  }
  void ClearEntries()
  {
    std::lock_guard lock(mMutex);
    mLog.clear();
  }

private:
  void Log(std::string entry)
  {
    std::lock_guard lock(mMutex);
    mLog.push_back(std::move(entry));
  }

  mutable std::mutex mMutex;
  std::vector<std::string> mLog;
};

class PasteDelegate : public IGEditorDelegate
{
public:
  PasteDelegate()
  {
    mLayoutFunc = [this](IGraphics* g) {
      control = static_cast<PasteControl*>(g->AttachControl(new PasteControl(IRECT(0.f, 0.f, 790.f, 350.f))));
    };
  }
  PasteControl* control = nullptr;
};

struct Pasted
{
  bool ok = false;
  std::string text;
};

class EditorClipboard : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_NE(client.display(), nullptr);
    parent = host.MakeParent();
    editor = std::make_unique<IGraphicsLinux>(delegate, 790, 350, 60, 1.f);
    window = XWindowOf(editor->OpenWindow(reinterpret_cast<void*>(parent)));
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(host.WaitForPixel(window, 300, 150, RGB(kBlue)));
    // Keys go to the control under the pointer.
    XWarpPointer(host.display(), None, DefaultRootWindow(host.display()), 0, 0, 0, 0, 300, 150);
    XSync(host.display(), False);
    clipboard = client.AtomOf("CLIPBOARD");
    utf8 = client.AtomOf("UTF8_STRING");
    ourProperty = client.AtomOf("IPLUG_CLIPBOARD");
  }

  void TearDown() override
  {
    if (editor)
      editor->CloseWindow();
  }

  Pasted Paste()
  {
    WDL_String text;
    text.Set("unchanged");
    const bool ok = editor->GetTextFromClipboard(text);
    return {ok, text.Get()};
  }

  // A paste on another thread, while this one plays the other owner.
  std::future<Pasted> PasteMeanwhile()
  {
    return std::async(std::launch::async, [this] { return Paste(); });
  }

  // The owner's next request, which a paste makes for UTF-8 into a property of a window
  // of its own, a new one for every paste.
  std::optional<XSelectionRequestEvent> TakePasteRequest(SecondClient& owner)
  {
    const std::optional<XSelectionRequestEvent> request = owner.TakeRequest();
    if (request)
    {
      EXPECT_NE(request->requestor, window);
      EXPECT_NE(request->requestor, pasteWindow) << "the last paste's window";
      pasteWindow = request->requestor;
      EXPECT_EQ(request->selection, clipboard);
      EXPECT_EQ(request->target, utf8);
      EXPECT_EQ(request->property, ourProperty);
    }
    return request;
  }
  std::optional<XSelectionRequestEvent> TakePasteRequest() { return TakePasteRequest(client); }

  // Ctrl+V from the other client (the pointer is over the panel).
  void SendCtrlV()
  {
    XEvent key{};
    key.xkey.type = KeyPress;
    key.xkey.keycode = XKeysymToKeycode(client.display(), XK_v);
    key.xkey.state = ControlMask;
    key.xkey.same_screen = True;
    client.SendTo(window, key);
  }

  // A click sent as events carries no time: each lands 10 pixels from the last, so that
  // the clicks of two tries never pair as a double click.
  void SendClick()
  {
    XEvent button{};
    button.xbutton.type = ButtonPress;
    button.xbutton.button = Button1;
    button.xbutton.x = 300 + 10 * (clicks++ % 2);
    button.xbutton.y = 150;
    button.xbutton.same_screen = True;
    client.SendTo(window, button);
    button.xbutton.type = ButtonRelease;
    button.xbutton.state = Button1Mask;
    client.SendTo(window, button);
  }

  bool WaitLog(size_t n)
  {
    return WaitFor([&] { return delegate.control->Entries().size() >= n; });
  }

  // A paste waits about 100 ms for the owner's answer. What a paste makes of an answer
  // is judged only from a try whose answer the server had taken well inside that, counted
  // from before the paste could start, so that the paste certainly saw it in time however
  // busy the machine: a try that took longer is made again, up to kTries times.
  static constexpr auto kSurelyInTime = 60ms;
  // An answer of megabytes can only be written once the paste has made the window it goes
  // to, and on a busy machine the server takes that long to receive it more often than
  // not. It is judged by a longer bound, still well inside the 100 ms and one display tick
  // (55 ms) that a paste waits from after the start.
  static constexpr auto kLargeSurelyInTime = 110ms;
  static constexpr int kTries = 100;
  using Clock = std::chrono::steady_clock;
  static bool InTime(Clock::time_point start, Clock::duration bound = kSurelyInTime)
  {
    return Clock::now() - start < bound;
  }

  TestHost host;
  SecondClient client;
  PasteDelegate delegate;
  Window parent = 0;
  Window window = 0;
  Window pasteWindow = 0; // the last paste's, known from its request
  std::unique_ptr<IGraphicsLinux> editor;
  Atom clipboard = 0;
  Atom utf8 = 0;
  Atom ourProperty = 0;
  int clicks = 0;
};

TEST_F(EditorClipboard, ItsOwnTextIsPastedBackEmptyTextIncluded)
{
  ASSERT_TRUE(editor->SetTextInClipboard("abc"));
  EXPECT_EQ(XGetSelectionOwner(client.display(), clipboard), window);
  Pasted pasted = Paste();
  EXPECT_TRUE(pasted.ok);
  EXPECT_EQ(pasted.text, "abc");

  ASSERT_TRUE(editor->SetTextInClipboard(""));
  EXPECT_EQ(XGetSelectionOwner(client.display(), clipboard), window);
  pasted = Paste();
  EXPECT_TRUE(pasted.ok);
  EXPECT_EQ(pasted.text, "");
  const SecondClient::Reply reply = client.Request(clipboard, utf8, client.AtomOf("REPLY"));
  ASSERT_TRUE(reply.answered);
  EXPECT_EQ(reply.property, client.AtomOf("REPLY"));
  EXPECT_EQ(reply.type, utf8);
  EXPECT_EQ(reply.format, 8);
  EXPECT_EQ(reply.bytes, "");

  editor->CloseWindow();
  EXPECT_FALSE(editor->SetTextInClipboard("abc"));
  pasted = Paste();
  EXPECT_FALSE(pasted.ok);
  EXPECT_EQ(pasted.text, "unchanged");
}

TEST_F(EditorClipboard, OtherClientsGetTheTextByTargetAndAreRefusedTheRest)
{
  const std::string text = "na\xc3\xafve"; // UTF-8, sent as stored for every text target
  ASSERT_TRUE(editor->SetTextInClipboard(text.c_str()));
  const Atom reply = client.AtomOf("REPLY");
  const Atom targets = client.AtomOf("TARGETS");
  const Atom textTarget = client.AtomOf("TEXT");

  struct Case
  {
    const char* selection;
    const char* target;
    bool noProperty; // the old convention: the target names the property
    bool direct;     // sent straight to the editor window, which does not own the selection
    bool served;     // false: refused with no property
    Atom expectedType;
  };
  const Case cases[] = {
      {"CLIPBOARD", "UTF8_STRING", false, false, true, utf8}, {"CLIPBOARD", "STRING", true, false, true, XA_STRING},
      {"CLIPBOARD", "TEXT", false, false, true, textTarget},  {"CLIPBOARD", "TARGETS", false, false, true, XA_ATOM},
      {"CLIPBOARD", "MULTIPLE", false, false, false, 0},      {"CLIPBOARD", "image/png", false, false, false, 0},
      {"PRIMARY", "UTF8_STRING", false, true, false, 0},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(std::string(c.selection) + " " + c.target);
    const Atom target = client.AtomOf(c.target);
    const SecondClient::Reply r =
        client.Request(client.AtomOf(c.selection), target, c.noProperty ? None : reply, c.direct ? window : 0);
    ASSERT_TRUE(r.answered);
    if (!c.served)
    {
      EXPECT_EQ(r.property, static_cast<Atom>(None));
      continue;
    }
    EXPECT_EQ(r.property, c.noProperty ? target : reply);
    EXPECT_EQ(r.type, c.expectedType);
    if (target == targets)
    {
      EXPECT_EQ(r.format, 32);
      EXPECT_EQ(r.list, (std::vector<Atom>{targets, utf8, XA_STRING, textTarget}));
    }
    else
    {
      EXPECT_EQ(r.format, 8);
      EXPECT_EQ(r.bytes, text);
    }
  }
}

TEST_F(EditorClipboard, AnotherOwnersTextIsPastedInOnePieceUpTo4MiBAndCutAtAZeroByte)
{
  ASSERT_TRUE(editor->SetTextInClipboard("ours"));
  ASSERT_TRUE(client.Own(clipboard));

  struct Case
  {
    const char* name;
    std::string bytes;
    bool refuse;
    const char* type; // null: the target asked for
    int format;
    Pasted expected;
  };
  const std::string fourMiB(4u << 20, 'q');
  const std::string overFourMiB = fourMiB + 'q';
  const std::string incrSize(sizeof(long), '\0'); // one 32-bit item: the announced size
  const Case cases[] = {
      {"text", "hello, world", false, nullptr, 8, {true, "hello, world"}},
      {"empty", "", false, nullptr, 8, {true, ""}},
      {"zero byte", std::string("ab\0cd", 5), false, nullptr, 8, {true, "ab"}},
      {"4 MiB", fourMiB, false, nullptr, 8, {true, fourMiB}},
      {"4 MiB and a byte", overFourMiB, false, nullptr, 8, {false, "unchanged"}},
      {"incremental", incrSize, false, "INCR", 32, {false, "unchanged"}},
      {"refused", "", true, nullptr, 8, {false, "unchanged"}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    int tries = 0;
    bool inTime = false;
    Pasted pasted;
    Window requestor = 0;
    while (!inTime && tries++ < kTries)
    {
      const Clock::time_point start = Clock::now();
      std::future<Pasted> paste = PasteMeanwhile();
      const std::optional<XSelectionRequestEvent> request = TakePasteRequest();
      ASSERT_TRUE(request);
      requestor = request->requestor;
      if (c.refuse)
        client.Refuse(*request);
      else
        client.AnswerWith(*request, c.bytes, c.type ? client.AtomOf(c.type) : utf8, c.format);
      inTime = InTime(start, c.bytes.size() > 4096 ? kLargeSurelyInTime : kSurelyInTime);
      pasted = paste.get();
    }
    ASSERT_TRUE(inTime) << "no answer within " << kSurelyInTime.count() << " ms in " << kTries << " tries";
    EXPECT_EQ(pasted.ok, c.expected.ok);
    EXPECT_EQ(pasted.text.size(), c.expected.text.size());
    EXPECT_TRUE(pasted.text == c.expected.text);
    // Nothing is left behind: the paste's window goes with it, an oversized text included.
    EXPECT_TRUE(WaitFor([&] { return !client.WindowExists(requestor); }));
  }
}

TEST_F(EditorClipboard, APasteGivesUpOnASilentOwnerAndFindsNothingWithoutOne)
{
  ASSERT_TRUE(client.Own(clipboard));
  const auto start = std::chrono::steady_clock::now();
  Pasted pasted = Paste();
  // About 100 ms of waiting: never less, however slow the machine.
  EXPECT_GE(std::chrono::steady_clock::now() - start, 100ms);
  EXPECT_FALSE(pasted.ok);
  EXPECT_EQ(pasted.text, "unchanged");
  EXPECT_TRUE(TakePasteRequest());

  XSetSelectionOwner(client.display(), clipboard, None, CurrentTime);
  XSync(client.display(), False);
  pasted = Paste();
  EXPECT_FALSE(pasted.ok);
  EXPECT_EQ(pasted.text, "unchanged");
}

// Ctrl+V pastes on the display thread, inside the tick's event loop. A press and a
// second Ctrl+V that arrive while the owner is still answering wait for the paste to end.
TEST_F(EditorClipboard, APasteLeavesOtherEventsQueuedAndNeverRunsInsideAnother)
{
  ASSERT_TRUE(client.Own(clipboard));
  int tries = 0;
  bool inTime = false;
  while (!inTime && tries++ < kTries)
  {
    delegate.control->ClearEntries();
    // The first paste starts after this Ctrl+V, the second after the first answer.
    const Clock::time_point firstStart = Clock::now();
    SendCtrlV();
    const std::optional<XSelectionRequestEvent> first = TakePasteRequest();
    ASSERT_TRUE(first);
    SendClick();
    SendCtrlV();
    const Clock::time_point secondStart = Clock::now();
    client.Answer(*first, "first");
    inTime = InTime(firstStart);

    const std::optional<XSelectionRequestEvent> second = TakePasteRequest();
    ASSERT_TRUE(second);
    client.Answer(*second, "second");
    inTime = inTime && InTime(secondStart);
    ASSERT_TRUE(WaitLog(5));
  }
  ASSERT_TRUE(inTime) << "no answers within " << kSurelyInTime.count() << " ms in " << kTries << " tries";
  EXPECT_EQ(delegate.control->Entries(),
            (std::vector<std::string>{"paste", "got first", "press", "paste", "got second"}));
}

TEST_F(EditorClipboard, ALateAnswerToAnEarlierPasteIsNotTaken)
{
  ASSERT_TRUE(client.Own(clipboard));
  int tries = 0;
  bool inTime = false;
  while (!inTime && tries++ < kTries)
  {
    delegate.control->ClearEntries();
    SendCtrlV();
    const std::optional<XSelectionRequestEvent> first = TakePasteRequest();
    ASSERT_TRUE(first);
    ASSERT_TRUE(WaitLog(2)); // the owner stayed silent: the paste gave up

    // The next Ctrl+V and, right behind it, late answers to the first request, its text
    // and a refusal. The other client holds the server meanwhile: the paste starts, once
    // the server is let go, with them all queued.
    XGrabServer(client.display());
    SendCtrlV();
    client.Answer(*first, "stale");
    client.Refuse(*first);
    const Clock::time_point start = Clock::now();
    XUngrabServer(client.display());
    XSync(client.display(), False);
    const std::optional<XSelectionRequestEvent> second = TakePasteRequest();
    ASSERT_TRUE(second);
    // An answer whose data the paste had already dropped, then the real one. The pause
    // gives the paste the chance to pass over the first alone; taken together, the first
    // would find the real one's data, and the outcome would be the same.
    client.Notify(*first, ourProperty);
    std::this_thread::sleep_for(5ms);
    client.Answer(*second, "fresh");
    inTime = InTime(start);
    ASSERT_TRUE(WaitLog(4));
  }
  ASSERT_TRUE(inTime) << "no answer within " << kSurelyInTime.count() << " ms in " << kTries << " tries";
  EXPECT_EQ(delegate.control->Entries(), (std::vector<std::string>{"paste", "nothing", "paste", "got fresh"}));
}

// An owner that answers a paste with SelectionNotify events naming a property it never
// writes, as fast as it can send them, for as long as the paste lasts, however that
// compares with how fast the editor reads them. The paste drops them as they come and
// gives up by the clock while they still pour in; the editor then takes the next click.
// (Before, each answer cost the paste a round trip to the server and restarted its wait,
// and later a single read of Xlib went on taking them in while they kept coming: it
// lasted as long as the answers did.)
TEST_F(EditorClipboard, AFloodOfAnswersWithoutTextDoesNotHoldThePaste)
{
  ASSERT_TRUE(client.Own(clipboard));
  SendCtrlV();
  const std::optional<XSelectionRequestEvent> request = TakePasteRequest();
  ASSERT_TRUE(request);

  XEvent answer{};
  answer.xselection.type = SelectionNotify;
  answer.xselection.requestor = request->requestor;
  answer.xselection.selection = request->selection;
  answer.xselection.target = request->target;
  answer.xselection.property = client.AtomOf("NEVER_WRITTEN");
  answer.xselection.time = request->time;
  // A flush waits for nothing but room to write: the answers come as fast as the server
  // takes them in.
  constexpr int kAnswersPerFlush = 1000;
  const Clock::time_point end = Clock::now() + kPatience;
  bool gaveUp = false;
  while (!(gaveUp = delegate.control->Entries().size() >= 2) && Clock::now() < end)
  {
    for (int i = 0; i < kAnswersPerFlush; ++i)
      XSendEvent(client.display(), request->requestor, False, NoEventMask, &answer);
    XFlush(client.display());
  }
  ASSERT_TRUE(gaveUp) << "the paste still waits while the answers keep coming";

  SendClick();
  ASSERT_TRUE(WaitLog(3));
  EXPECT_EQ(delegate.control->Entries(), (std::vector<std::string>{"paste", "nothing", "press"}));
}

// A paste's answer, and then, once the paste is over, a flood of SelectionNotify events
// sent to its window by a client as fast as it can. Nothing of it stands before the next
// paste's answer from a good owner, which that paste takes. (Before, the pastes shared a
// connection and a window that lived on between them: the server kept the whole flood
// for the editor, and later pastes ran out of time reading through it.)
TEST_F(EditorClipboard, AFloodSentToAPastesWindowAfterItEndedCostsTheNextPasteNothing)
{
  ASSERT_TRUE(client.Own(clipboard));
  SecondClient flooder;
  constexpr int kFlood = 1'000'000;
  int tries = 0;
  bool inTime = false;
  Pasted pasted;
  while (!inTime && tries++ < kTries)
  {
    std::future<Pasted> first = PasteMeanwhile();
    const std::optional<XSelectionRequestEvent> request = TakePasteRequest();
    ASSERT_TRUE(request);
    client.Answer(*request, "first");
    first.get(); // answered in time or not, it is over

    XEvent flood{};
    flood.xselection.type = SelectionNotify;
    flood.xselection.requestor = request->requestor;
    flood.xselection.selection = request->selection;
    flood.xselection.target = request->target;
    flood.xselection.property = request->property;
    flood.xselection.time = request->time;
    for (int i = 1; i <= kFlood; ++i)
    {
      XSendEvent(flooder.display(), request->requestor, False, NoEventMask, &flood);
      if (i % 1000 == 0)
        XFlush(flooder.display());
    }
    XSync(flooder.display(), False);

    const Clock::time_point start = Clock::now();
    std::future<Pasted> next = PasteMeanwhile();
    const std::optional<XSelectionRequestEvent> nextRequest = TakePasteRequest();
    ASSERT_TRUE(nextRequest);
    client.Answer(*nextRequest, "second");
    inTime = InTime(start);
    pasted = next.get();
  }
  ASSERT_TRUE(inTime) << "no answer within " << kSurelyInTime.count() << " ms in " << kTries << " tries";
  EXPECT_TRUE(pasted.ok);
  EXPECT_EQ(pasted.text, "second");
}

// The first owner answers a paste only after it gave up, while a second owner, which took
// the clipboard meanwhile, answers the next paste: the second owner's text is taken.
TEST_F(EditorClipboard, AnEarlierOwnersLateAnswerIsNotTakenByThePasteOfTheNext)
{
  // Connected first: a client that connects after a paste ended may be given that
  // paste's range of ids, and its own window the id the late answer is sent to.
  SecondClient next;
  ASSERT_TRUE(client.Own(clipboard));
  std::future<Pasted> first = PasteMeanwhile();
  const std::optional<XSelectionRequestEvent> late = TakePasteRequest();
  ASSERT_TRUE(late);
  ASSERT_FALSE(first.get().ok); // the owner stayed silent

  ASSERT_TRUE(next.Own(clipboard));
  int tries = 0;
  bool inTime = false;
  Pasted pasted;
  while (!inTime && tries++ < kTries)
  {
    const Clock::time_point start = Clock::now();
    std::future<Pasted> paste = PasteMeanwhile();
    const std::optional<XSelectionRequestEvent> request = TakePasteRequest(next);
    ASSERT_TRUE(request);
    // The second owner answers once the late answer had its chance: a paste that took it
    // would have read its property, which the read deletes.
    client.Answer(*late, "stale");
    ASSERT_TRUE(WaitFor([&] { return !client.HasProperty(late->requestor, ourProperty); }));
    next.Answer(*request, "fresh");
    inTime = InTime(start);
    pasted = paste.get();
  }
  ASSERT_TRUE(inTime) << "no answer within " << kSurelyInTime.count() << " ms in " << kTries << " tries";
  EXPECT_TRUE(pasted.ok);
  EXPECT_EQ(pasted.text, "fresh");
}

} // namespace
