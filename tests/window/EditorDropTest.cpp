// Files dropped on the editor by a drag source of our own on its own X connection, the
// way a file manager does it: it checks that the window it aims at is XDND-aware, follows
// its XdndProxy, and talks the protocol (Enter, Position, Drop, the selection request),
// checking every Status and Finished it is sent. The editor sits at screen scale 2 in a
// chain of host windows, so drags can also be aimed at an ancestor or land outside it.
// Then the marks on the host's windows: made while open, put back at close, for one
// editor and for two sharing ancestors, and a host that takes drops itself kept as it is.

#include "EditorWindowHarness.h"
#include "XvfbEnvironment.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>

#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace
{

using namespace quorvel_test;

constexpr float kScale = 2.f; // screen scale 2, draw scale 1

// A control that keeps the paths dropped on it.
class DropRecorder : public IControl
{
public:
  explicit DropRecorder(const IRECT& bounds)
    : IControl(bounds)
  {}
  void Draw(IGraphics&) override {}
  void OnDrop(const char* path) override { Record({path}, false); }
  void OnDropMultiple(const std::vector<const char*>& paths) override
  {
    Record(std::vector<std::string>(paths.begin(), paths.end()), true);
  }

  struct Drop
  {
    std::vector<std::string> paths;
    bool multiple = false;
  };
  std::vector<Drop> Drops() const
  {
    std::lock_guard lock(mMutex);
    return mDrops;
  }

private:
  void Record(std::vector<std::string> paths, bool multiple)
  {
    std::lock_guard lock(mMutex);
    mDrops.push_back({std::move(paths), multiple});
  }

  mutable std::mutex mMutex;
  std::vector<Drop> mDrops;
};

// The test panel with a drop recorder over swatch A and one left of and above the panel.
const IRECT kInside{100.f, 100.f, 200.f, 200.f};
const IRECT kOutside{-60.f, -30.f, -20.f, -10.f};

class DropDelegate : public TestDelegate
{
public:
  DropDelegate()
  {
    mLayoutFunc = [this, panel = mLayoutFunc](IGraphics* g) {
      panel(g);
      inside = static_cast<DropRecorder*>(g->AttachControl(new DropRecorder(kInside)));
      outside = static_cast<DropRecorder*>(g->AttachControl(new DropRecorder(kOutside)));
    };
  }
  DropRecorder* inside = nullptr;
  DropRecorder* outside = nullptr;
};

struct Property
{
  bool present = false;
  Atom type = 0;
  int format = 0;
  long value = 0;
};

Property ReadProperty(Display* d, Window w, Atom name)
{
  Property p;
  unsigned long items = 0, left = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(d, w, name, 0, 1, False, AnyPropertyType, &p.type, &p.format, &items, &left, &data) == Success)
  {
    p.present = p.type != None;
    if (data && items == 1 && p.format == 32)
      p.value = *reinterpret_cast<long*>(data);
  }
  if (data)
    XFree(data);
  return p;
}

bool operator==(const Property& a, const Property& b)
{
  return a.present == b.present && a.type == b.type && a.format == b.format && a.value == b.value;
}

std::ostream& operator<<(std::ostream& out, const Property& p)
{
  return out << (p.present ? "" : "absent ") << "type " << p.type << " format " << p.format << " value " << p.value;
}

// A drag source: its own connection and window, owner of XdndSelection while it drags.
class DragSource
{
public:
  DragSource()
  {
    d = XOpenDisplay(nullptr);
    window = XCreateWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, InputOnly, CopyFromParent, 0, nullptr);
    for (const char* name : {"XdndAware", "XdndProxy", "XdndEnter", "XdndPosition", "XdndStatus", "XdndLeave",
                             "XdndDrop", "XdndFinished", "XdndSelection", "XdndTypeList", "XdndActionCopy",
                             "text/uri-list", "text/plain", "UTF8_STRING", "STRING", "IPLUG_XDND_SELECTION"})
      atoms[name] = XInternAtom(d, name, False);
    XSync(d, False);
  }
  ~DragSource()
  {
    XDestroyWindow(d, window);
    XCloseDisplay(d);
  }
  DragSource(const DragSource&) = delete;
  DragSource& operator=(const DragSource&) = delete;

  Atom A(const char* name) { return atoms.at(name); }

  // As a source finds its target: the window must be XDND-aware at our version, and its
  // XdndProxy, when it has one, receives the messages that still name the window.
  void Send(Window target, const char* type, long l1 = 0, long l2 = 0, long l3 = 0, long l4 = 0)
  {
    const Property aware = ReadProperty(d, target, A("XdndAware"));
    ASSERT_TRUE(aware.present && aware.value >= 5) << "target " << target << " is not XDND-aware";
    const Property proxy = ReadProperty(d, target, A("XdndProxy"));
    const Window to = proxy.present ? static_cast<Window>(proxy.value) : target;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = target;
    e.xclient.message_type = A(type);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(window);
    e.xclient.data.l[1] = l1;
    e.xclient.data.l[2] = l2;
    e.xclient.data.l[3] = l3;
    e.xclient.data.l[4] = l4;
    XSendEvent(d, to, False, NoEventMask, &e);
    XSync(d, False);
  }

  // Enter with up to three types in the message; more go into XdndTypeList.
  void Enter(Window target, const std::vector<Atom>& types)
  {
    const bool more = types.size() > 3;
    if (more)
      XChangeProperty(d, window, A("XdndTypeList"), XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(types.data()), static_cast<int>(types.size()));
    long inlineTypes[3] = {};
    for (size_t i = 0; i < 3 && i < types.size(); ++i)
      inlineTypes[i] = static_cast<long>(types[i]);
    Send(target, "XdndEnter", 5L << 24 | (more ? 1 : 0), inlineTypes[0], inlineTypes[1], inlineTypes[2]);
  }
  void Position(Window target, int rootX, int rootY)
  {
    const long packed = static_cast<long>((static_cast<uint32_t>(rootX) & 0xffff) << 16 | (rootY & 0xffff));
    Send(target, "XdndPosition", 0, packed, CurrentTime, static_cast<long>(A("XdndActionCopy")));
  }
  void Drop(Window target, const std::string& uriList)
  {
    data = uriList;
    XSetSelectionOwner(d, A("XdndSelection"), window, CurrentTime);
    Send(target, "XdndDrop", 0, CurrentTime);
  }

  // The next message sent to the source, answering selection requests on the way.
  std::optional<XClientMessageEvent> Next()
  {
    std::optional<XClientMessageEvent> got;
    WaitFor([&] {
      while (!got && XPending(d) > 0)
      {
        XEvent e{};
        XNextEvent(d, &e);
        if (e.type == SelectionRequest)
          Answer(e.xselectionrequest);
        else if (e.type == ClientMessage)
          got = e.xclient;
      }
      return got.has_value();
    });
    return got;
  }

  // True when nothing was sent to the source (after the editor has answered a later
  // message of another client, so anything for this one would already be here).
  bool Silent()
  {
    XSync(d, False);
    return XPending(d) == 0;
  }

  // The XdndStatus for a position, checked field by field.
  void ExpectStatus(Window target, bool accepted)
  {
    const auto m = Next();
    ASSERT_TRUE(m) << "no XdndStatus";
    EXPECT_EQ(m->message_type, A("XdndStatus"));
    EXPECT_EQ(m->window, window);
    EXPECT_EQ(m->format, 32);
    EXPECT_EQ(static_cast<Window>(m->data.l[0]), target);
    EXPECT_EQ(m->data.l[1], accepted ? 1 : 0);
    EXPECT_EQ(m->data.l[2], 0);
    EXPECT_EQ(m->data.l[3], 0);
    EXPECT_EQ(static_cast<Atom>(m->data.l[4]), accepted ? A("XdndActionCopy") : None);
  }

  void ExpectFinished(Window target, bool delivered)
  {
    const auto m = Next();
    ASSERT_TRUE(m) << "no XdndFinished";
    EXPECT_EQ(m->message_type, A("XdndFinished"));
    EXPECT_EQ(m->window, window);
    EXPECT_EQ(static_cast<Window>(m->data.l[0]), target);
    EXPECT_EQ(m->data.l[1], delivered ? 1 : 0);
    EXPECT_EQ(static_cast<Atom>(m->data.l[2]), delivered ? A("XdndActionCopy") : None);
    EXPECT_EQ(m->data.l[3], 0);
    EXPECT_EQ(m->data.l[4], 0);
  }

  Display* d = nullptr;
  Window window = 0;
  std::string data;     // what the next selection request is answered with
  int requests = 0;     // selection requests answered
  Atom answerAs = None; // when set, the answer names this property instead of the one asked for
  bool refuse = false;  // answers with property None, as an owner that cannot convert
  std::map<std::string, Atom> atoms;

private:
  void Answer(const XSelectionRequestEvent& r)
  {
    ++requests;
    EXPECT_EQ(r.selection, A("XdndSelection"));
    EXPECT_EQ(r.target, A("text/uri-list"));
    EXPECT_EQ(r.property, A("IPLUG_XDND_SELECTION"));
    if (!refuse)
      XChangeProperty(d, r.requestor, r.property, r.target, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
    XEvent e{};
    e.xselection.type = SelectionNotify;
    e.xselection.requestor = r.requestor;
    e.xselection.selection = r.selection;
    e.xselection.target = r.target;
    e.xselection.property = refuse ? None : answerAs ? answerAs : r.property;
    e.xselection.time = r.time;
    XSendEvent(d, r.requestor, False, NoEventMask, &e);
    XSync(d, False);
  }
};

// The host's windows: top (at the root's origin) > frame (60, 40) > holder (40, 30),
// which holds the editor at its origin, so the editor's pixel (0, 0) is the root's
// (100, 70).
constexpr int kEditorRootX = 100;
constexpr int kEditorRootY = 70;

class EditorDrop : public ::testing::Test
{
protected:
  void SetUp() override
  {
    d = host.display();
    top = host.MakeParent();
    frame = Child(top, 60, 40, 1900, 950);
    holder = Child(frame, 40, 30, 1800, 900);
    editor = std::make_unique<IGraphicsLinux>(delegate, 790, 350, 1000, 1.f);
    editor->SetScreenScale(kScale);
    window = XWindowOf(editor->OpenWindow(reinterpret_cast<void*>(holder)));
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(host.WaitForPixel(window, 300, 300, RGB(kBlue)));
  }

  void TearDown() override
  {
    if (editor)
      editor->CloseWindow();
  }

  Window Child(Window parent, int x, int y, int w, int h)
  {
    const Window c = XCreateSimpleWindow(d, parent, x, y, static_cast<unsigned>(w), static_cast<unsigned>(h), 0, 0, 0);
    XMapWindow(d, c);
    XSync(d, False);
    return c;
  }

  // The root position of a logical point of the panel.
  static int RootX(float logicalX) { return kEditorRootX + static_cast<int>(logicalX * kScale); }
  static int RootY(float logicalY) { return kEditorRootY + static_cast<int>(logicalY * kScale); }

  // A whole drag offering text/uri-list, dropped at the root position given.
  void DragAndDrop(DragSource& source, Window target, int rootX, int rootY, const std::string& uriList,
                   bool delivered = true)
  {
    source.Enter(target, {source.A("text/uri-list")});
    source.Position(target, rootX, rootY);
    source.ExpectStatus(target, true);
    source.Drop(target, uriList);
    source.ExpectFinished(target, delivered);
  }

  TestHost host;
  Display* d = nullptr;
  Window top = 0;
  Window frame = 0;
  Window holder = 0;
  Window window = 0;
  DropDelegate delegate;
  std::unique_ptr<IGraphicsLinux> editor;
};

TEST_F(EditorDrop, OneFileGoesToTheControlUnderTheDrop)
{
  DragSource source;
  DragAndDrop(source, window, RootX(150.f), RootY(150.f), "file:///tmp/a%20b.wav\r\n");
  EXPECT_EQ(source.requests, 1);
  const auto drops = delegate.inside->Drops();
  ASSERT_EQ(drops.size(), 1u);
  EXPECT_FALSE(drops[0].multiple);
  EXPECT_EQ(drops[0].paths, std::vector<std::string>{"/tmp/a b.wav"});
  EXPECT_TRUE(delegate.outside->Drops().empty());
}

TEST_F(EditorDrop, SeveralFilesAimedAtAnAncestorThatProxiesToTheEditor)
{
  DragSource source;
  // Each of the host's windows sends the drag on to the editor; the answers name the
  // window the source aimed at.
  for (const Window target : {top, frame, holder})
  {
    EXPECT_EQ(ReadProperty(d, target, source.A("XdndProxy")).value, static_cast<long>(window));
    DragAndDrop(source, target, RootX(101.f), RootY(199.f),
                "file:///tmp/a%20b.wav\r\nhttp://example.org/x\r\nfile://localhost/tmp/c.wav\r\n");
  }
  const auto drops = delegate.inside->Drops();
  ASSERT_EQ(drops.size(), 3u);
  for (const auto& drop : drops)
  {
    EXPECT_TRUE(drop.multiple);
    EXPECT_EQ(drop.paths, (std::vector<std::string>{"/tmp/a b.wav", "/tmp/c.wav"}));
  }
}

TEST_F(EditorDrop, DropOutsideTheEditorArrivesOutsideIt)
{
  DragSource source;
  // Left of and above the editor, over the host's window: logical (-40, -20).
  DragAndDrop(source, top, kEditorRootX - 80, kEditorRootY - 40, "file:///x\n");
  const auto outside = delegate.outside->Drops();
  ASSERT_EQ(outside.size(), 1u);
  EXPECT_EQ(outside[0].paths, std::vector<std::string>{"/x"});

  // Right of and below the panel, where no control is: delivered to the kit, taken by none.
  DragAndDrop(source, top, RootX(900.f), RootY(400.f), "file:///y\n");
  EXPECT_EQ(delegate.outside->Drops().size(), 1u);
  EXPECT_TRUE(delegate.inside->Drops().empty());

  // Left of the root's edge is left of the editor too: logical (-55, -20).
  DragAndDrop(source, top, -10, 30, "file:///z\n");
  ASSERT_EQ(delegate.outside->Drops().size(), 2u);
  EXPECT_EQ(delegate.outside->Drops()[1].paths, std::vector<std::string>{"/z"});
}

TEST_F(EditorDrop, TypesOfferedInTheMessageOrInTheTypeList)
{
  DragSource source;
  const Atom uri = source.A("text/uri-list");
  const Atom plain = source.A("text/plain");
  const Atom utf8 = source.A("UTF8_STRING");
  const Atom string = source.A("STRING");
  const struct
  {
    const char* what;
    std::vector<Atom> types;
    bool accepted;
  } cases[] = {
      {"uri list alone", {uri}, true},
      {"uri list third of three", {plain, utf8, uri}, true},
      {"plain text only", {plain, utf8}, false},
      {"uri list fourth of four, through the type list", {plain, utf8, string, uri}, true},
      {"four without a uri list", {plain, utf8, string, plain}, false},
  };
  int delivered = 0;
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    source.Enter(window, c.types);
    source.Position(window, RootX(150.f), RootY(150.f));
    source.ExpectStatus(window, c.accepted);
    const int requests = source.requests;
    source.Drop(window, "file:///dropped\n");
    // Not accepted: finished at once with nothing asked for and nothing delivered.
    source.ExpectFinished(window, c.accepted);
    EXPECT_EQ(source.requests, requests + (c.accepted ? 1 : 0));
    delivered += c.accepted;
    EXPECT_EQ(delegate.inside->Drops().size(), static_cast<size_t>(delivered));
  }

  // Three types in the message and no flag: a type list on the window is not looked at.
  const Atom list[] = {plain, utf8, string, uri};
  XChangeProperty(source.d, source.window, source.A("XdndTypeList"), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(list), 4);
  source.Send(window, "XdndEnter", 5L << 24, static_cast<long>(plain), static_cast<long>(utf8),
              static_cast<long>(string));
  source.Position(window, RootX(150.f), RootY(150.f));
  source.ExpectStatus(window, false);
  source.Send(window, "XdndLeave");
}

TEST_F(EditorDrop, OnlyTheDragsSourceIsListenedTo)
{
  DragSource source;
  DragSource stranger;
  source.Enter(window, {source.A("text/uri-list")});
  stranger.Position(window, RootX(150.f), RootY(150.f));
  stranger.Send(window, "XdndLeave"); // does not end the source's drag
  source.Position(window, RootX(150.f), RootY(150.f));
  source.ExpectStatus(window, true);
  EXPECT_TRUE(stranger.Silent()) << "a stranger's position was answered";

  stranger.data = "file:///from-the-stranger\n";
  stranger.Send(window, "XdndDrop", 0, CurrentTime);
  source.Drop(window, "file:///from-the-source\n");
  source.ExpectFinished(window, true);
  EXPECT_EQ(source.requests, 1);
  EXPECT_TRUE(stranger.Silent()) << "a stranger's drop was answered";
  const auto drops = delegate.inside->Drops();
  ASSERT_EQ(drops.size(), 1u);
  EXPECT_EQ(drops[0].paths, std::vector<std::string>{"/from-the-source"});
}

TEST_F(EditorDrop, OnlyTheAnswerToItsOwnRequestIsRead)
{
  DragSource source;
  const Atom property = source.A("IPLUG_XDND_SELECTION");
  const Atom other = XInternAtom(source.d, "QUORVEL_TEST_OTHER", False);
  const auto put = [&](Atom name, const std::string& text) {
    XChangeProperty(source.d, window, name, source.A("text/uri-list"), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  };
  source.Enter(window, {source.A("text/uri-list")});
  source.Position(window, RootX(150.f), RootY(150.f));
  source.ExpectStatus(window, true);
  // Before the drop, an answer nobody asked for, with a list in the editor's own property.
  put(property, "file:///unasked\n");
  XEvent e{};
  e.xselection.type = SelectionNotify;
  e.xselection.requestor = window;
  e.xselection.selection = source.A("XdndSelection");
  e.xselection.target = source.A("text/uri-list");
  e.xselection.property = property;
  XSendEvent(source.d, window, False, NoEventMask, &e);
  XSync(source.d, False);

  // The real answer names another property, which holds another list.
  put(other, "file:///elsewhere\n");
  source.answerAs = other;
  source.Drop(window, "file:///asked\n");
  source.ExpectFinished(window, true);
  const auto drops = delegate.inside->Drops();
  ASSERT_EQ(drops.size(), 1u);
  EXPECT_EQ(drops[0].paths, std::vector<std::string>{"/asked"});
  // Read once, and deleted as it was read.
  EXPECT_FALSE(ReadProperty(d, window, property).present);

  // A refused conversion (property None) finishes with nothing delivered.
  source.answerAs = None;
  source.refuse = true;
  source.Enter(window, {source.A("text/uri-list")});
  source.Position(window, RootX(150.f), RootY(150.f));
  source.ExpectStatus(window, true);
  source.Drop(window, "file:///refused\n");
  source.ExpectFinished(window, false);
  // Data with no local file in it: finished with nothing delivered.
  source.refuse = false;
  DragAndDrop(source, window, RootX(150.f), RootY(150.f), "http://example.org/x\n", false);
  EXPECT_EQ(delegate.inside->Drops().size(), 1u);
}

// ---- The marks on the host's windows

class AncestorMarks : public ::testing::Test
{
protected:
  void SetUp() override
  {
    d = host.display();
    aware = XInternAtom(d, "XdndAware", False);
    proxy = XInternAtom(d, "XdndProxy", False);
  }

  Window Child(Window parent, int x = 0, unsigned w = 800, unsigned h = 400)
  {
    const Window c = XCreateSimpleWindow(d, parent, x, 0, w, h, 0, 0, 0);
    XMapWindow(d, c);
    XSync(d, False);
    return c;
  }

  Window Open(IGraphicsLinux& editor, Window parent)
  {
    editor.SetScreenScale(1.f);
    const Window w = XWindowOf(editor.OpenWindow(reinterpret_cast<void*>(parent)));
    EXPECT_NE(w, 0u);
    EXPECT_TRUE(host.WaitForPixel(w, 150, 150, RGB(kBlue)));
    return w;
  }

  // The window's XdndAware and XdndProxy as the editor leaves them.
  std::pair<Property, Property> Marks(Window w) { return {ReadProperty(d, w, aware), ReadProperty(d, w, proxy)}; }

  std::pair<Property, Property> MarkedFor(Window editorWindow)
  {
    return {{true, XA_ATOM, 32, 5}, {true, XA_WINDOW, 32, static_cast<long>(editorWindow)}};
  }

  TestHost host;
  Display* d = nullptr;
  Atom aware = 0;
  Atom proxy = 0;
  const std::pair<Property, Property> kUnmarked{};
};

TEST_F(AncestorMarks, OneEditorMarksUpToAHostThatTakesDropsAndPutsBackWhatWasThere)
{
  // top takes drops itself (XDND version 3 under a type of its own); middle has a proxy
  // of its own but is not aware; parent has nothing.
  const Window top = host.MakeParent();
  const Window middle = Child(top);
  const Window parent = Child(middle);
  const Atom hostType = XInternAtom(d, "QUORVEL_TEST_TYPE", False);
  const long three = 3;
  XChangeProperty(d, top, aware, hostType, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&three), 1);
  const long elsewhere = 0x1234;
  XChangeProperty(d, middle, proxy, XA_WINDOW, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&elsewhere),
                  1);
  XSync(d, False);
  const auto topBefore = Marks(top);
  const auto middleBefore = Marks(middle);
  ASSERT_EQ(topBefore.first, (Property{true, hostType, 32, 3}));

  DropDelegate delegate;
  IGraphicsLinux editor(delegate, 790, 350, 60, 1.f);
  const Window w = Open(editor, parent);
  EXPECT_EQ(Marks(w), MarkedFor(w));
  EXPECT_EQ(Marks(parent), MarkedFor(w));
  EXPECT_EQ(Marks(middle), MarkedFor(w));
  EXPECT_EQ(Marks(top), topBefore);

  editor.CloseWindow();
  EXPECT_EQ(Marks(parent), kUnmarked);
  EXPECT_EQ(Marks(middle), middleBefore);
  EXPECT_EQ(Marks(top), topBefore);

  // A mark the host replaced while the editor was open is the host's: left at close.
  const Window again = Open(editor, parent);
  const long hostProxy = 0x5678;
  XChangeProperty(d, parent, proxy, XA_WINDOW, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&hostProxy),
                  1);
  XSync(d, False);
  EXPECT_EQ(Marks(middle), MarkedFor(again));
  editor.CloseWindow();
  EXPECT_EQ(Marks(parent), std::make_pair(Property{}, Property{true, XA_WINDOW, 32, hostProxy}));
  EXPECT_EQ(Marks(middle), middleBefore);
}

TEST_F(AncestorMarks, TwoEditorsSharingAncestorsCloseInEitherOrder)
{
  for (const bool firstClosesFirst : {true, false})
  {
    SCOPED_TRACE(firstClosesFirst ? "first opened closes first" : "last opened closes first");
    const Window top = host.MakeParent();
    const Window shared = Child(top, 0, 1900, 500);
    const Window parentA = Child(shared);
    const Window parentB = Child(shared, 900);

    DropDelegate delegateA;
    DropDelegate delegateB;
    IGraphicsLinux editorA(delegateA, 790, 350, 60, 1.f);
    IGraphicsLinux editorB(delegateB, 790, 350, 60, 1.f);
    const Window a = Open(editorA, parentA);
    const Window b = Open(editorB, parentB);
    // B's marking stops where A's begins.
    EXPECT_EQ(Marks(parentA), MarkedFor(a));
    EXPECT_EQ(Marks(shared), MarkedFor(a));
    EXPECT_EQ(Marks(top), MarkedFor(a));
    EXPECT_EQ(Marks(parentB), MarkedFor(b));

    (firstClosesFirst ? editorA : editorB).CloseWindow();
    EXPECT_EQ(Marks(firstClosesFirst ? parentB : parentA), MarkedFor(firstClosesFirst ? b : a));
    (firstClosesFirst ? editorB : editorA).CloseWindow();
    for (const Window w : {top, shared, parentA, parentB})
      EXPECT_EQ(Marks(w), kUnmarked) << "window " << w;
    XDestroyWindow(d, top);
  }
}

TEST_F(AncestorMarks, ADeepTreeIsMarkedOnlyNearTheEditor)
{
  std::vector<Window> chain{host.MakeParent()};
  for (int i = 0; i < 70; ++i)
    chain.push_back(Child(chain.back()));
  DropDelegate delegate;
  IGraphicsLinux editor(delegate, 790, 350, 60, 1.f);
  const Window w = Open(editor, chain.back());
  // The 64 nearest ancestors, the farthest ones not.
  for (size_t i = 0; i < chain.size(); ++i)
    EXPECT_EQ(Marks(chain[i]), i + 64 >= chain.size() ? MarkedFor(w) : kUnmarked) << "depth " << i;
  editor.CloseWindow();
  for (const Window c : chain)
    EXPECT_EQ(Marks(c), kUnmarked);
}

} // namespace
