// The module's gui extension driven as a DAW drives it, under a private Xvfb: the editor
// embedded in a window of the test's own, sizes both ways, the host's scale set before
// the parent, a size set while no window exists, the host's echo, hide and show, destroy,
// and a preference path where a FIFO stands.
#include "HostedQuorvel.h"
#include "WaitFor.h"

#include <gtest/gtest.h>

// Last: Xlib's macros (None, ResizeRequest) would break the headers above.
#include "EmbeddingSupport.h"
#include "XvfbEnvironment.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{

using Size = std::pair<uint32_t, uint32_t>;

class GuiExtension : public HostedQuorvel
{
protected:
  void SetUp() override
  {
    Open();
    gui = instance().Extension<clap_plugin_gui_t>(CLAP_EXT_GUI);
    ASSERT_NE(gui, nullptr) << instance().LastError().message;
    p = instance().Plugin();
    ASSERT_TRUE(gui->is_api_supported(p, CLAP_WINDOW_API_X11, false));
    ASSERT_TRUE(gui->create(p, CLAP_WINDOW_API_X11, false));
  }
  void TearDown() override { gui->destroy(p); }

  bool Attach()
  {
    clap_window_t window{CLAP_WINDOW_API_X11, {}};
    window.x11 = parent.Id();
    return gui->set_parent(p, &window);
  }
  Size GuiSize()
  {
    Size s{0, 0};
    EXPECT_TRUE(gui->get_size(p, &s.first, &s.second));
    return s;
  }
  // Waits until the editor's window inside the parent has the size.
  bool EditorWindowIs(Size size)
  {
    return WaitFor([&] { return parent.EditorSize() == size; });
  }
  std::vector<Size> Requests()
  {
    std::vector<Size> sizes;
    for (const auto& r : host().Calls().resizeRequests)
      sizes.emplace_back(r.width, r.height);
    return sizes;
  }

  PrefsFolder prefs; // the editor reads and writes its scale here, not in the user's
  ParentWindow parent;
  const clap_plugin_gui_t* gui = nullptr;
  const clap_plugin_t* p = nullptr;
};

TEST_F(GuiExtension, AnswersWithoutAWindow)
{
  EXPECT_EQ(GuiSize(), Size(790, 350));
  EXPECT_FALSE(gui->can_resize(p));
  const char* api = nullptr;
  bool floating = false;
  EXPECT_FALSE(gui->get_preferred_api(p, &api, &floating));
  clap_gui_resize_hints_t hints{};
  EXPECT_FALSE(gui->get_resize_hints(p, &hints));

  EXPECT_FALSE(gui->is_api_supported(p, CLAP_WINDOW_API_X11, true));
  EXPECT_FALSE(gui->is_api_supported(p, CLAP_WINDOW_API_WAYLAND, false));
  EXPECT_FALSE(gui->is_api_supported(p, nullptr, false));
  EXPECT_FALSE(gui->create(p, CLAP_WINDOW_API_X11, true));

  for (const auto& [in, out] : {std::pair{Size(100, 2000), Size(263, 1050)},
                                {Size(800, 400), Size(800, 400)},
                                {Size(5000, 0), Size(2370, 116)}})
  {
    Size s = in;
    EXPECT_TRUE(gui->adjust_size(p, &s.first, &s.second));
    EXPECT_EQ(s, out);
  }

  // The scale divides window sizes: only a positive finite one is taken.
  for (double bad : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
    EXPECT_FALSE(gui->set_scale(p, bad)) << bad;

  // show without a parent, and set_parent without a window record or with another API.
  EXPECT_FALSE(gui->show(p));
  EXPECT_FALSE(gui->set_parent(p, nullptr));
  clap_window_t other{CLAP_WINDOW_API_WAYLAND, {}};
  EXPECT_FALSE(gui->set_parent(p, &other));
}

TEST_F(GuiExtension, AScaleSetBeforeTheParentSizesTheFirstEditor)
{
  for (const auto& [scale, size] : {std::pair{1.0, Size(790, 350)}, {1.5, Size(1185, 525)}, {2.0, Size(1580, 700)}})
  {
    host().ClearCalls();
    ASSERT_TRUE(gui->set_scale(p, scale));
    // get_size answers at once the size the editor opens at, so the host has nothing to
    // be asked for.
    EXPECT_EQ(GuiSize(), size) << scale;
    ASSERT_TRUE(Attach());
    EXPECT_TRUE(EditorWindowIs(size)) << scale;
    EXPECT_EQ(GuiSize(), size) << scale;
    EXPECT_TRUE(Requests().empty()) << scale;
    // Hidden and shown again, the editor keeps the host's scale.
    ASSERT_TRUE(gui->hide(p));
    ASSERT_TRUE(gui->show(p));
    EXPECT_TRUE(EditorWindowIs(size)) << scale;
    gui->destroy(p);
    ASSERT_TRUE(gui->create(p, CLAP_WINDOW_API_X11, false));
  }
}

TEST_F(GuiExtension, ASizeSetWhileClosedIsAppliedAtTheOpen)
{
  ASSERT_TRUE(gui->set_size(p, 1185, 525));
  EXPECT_EQ(GuiSize(), Size(1185, 525)); // at once
  ASSERT_TRUE(Attach());
  // Fitted exactly, at draw scale 1.5; the editor's own 790 x 350 at the opening went nowhere.
  EXPECT_TRUE(EditorWindowIs({1185, 525}));
  EXPECT_TRUE(Requests().empty());

  // The current size again changes nothing; another one is fitted exactly.
  ASSERT_TRUE(gui->set_size(p, 1185, 525));
  ASSERT_TRUE(gui->set_size(p, 1580, 700));
  EXPECT_TRUE(EditorWindowIs({1580, 700}));
  EXPECT_EQ(GuiSize(), Size(1580, 700));
  EXPECT_TRUE(Requests().empty());
}

TEST_F(GuiExtension, TheHostsEchoOfARequestChangesNothing)
{
  ASSERT_TRUE(Attach());
  int echoes = 0;
  host().SetResizeHandler([&](uint32_t w, uint32_t h) {
    ++echoes;
    EXPECT_TRUE(gui->set_size(p, w, h));
  });
  ASSERT_TRUE(gui->set_scale(p, 2.0));
  EXPECT_EQ(echoes, 1);
  EXPECT_EQ(Requests(), std::vector<Size>{Size(1580, 700)});
  EXPECT_TRUE(EditorWindowIs({1580, 700}));
  EXPECT_EQ(GuiSize(), Size(1580, 700));
  host().SetResizeHandler(nullptr);
}

// A factor no screen has is refused and leaves the open editor as it was; the largest a
// screen has is taken. A huge host size leaves a window within the editor's limits.
TEST_F(GuiExtension, AScaleBeyondAnyScreensIsRefusedAndAHugeSizeStaysBounded)
{
  ASSERT_TRUE(Attach());
  ASSERT_TRUE(EditorWindowIs({790, 350}));
  for (double bad : {100.0, 4.5, 1e300})
    EXPECT_FALSE(gui->set_scale(p, bad)) << bad;
  EXPECT_TRUE(Requests().empty());
  EXPECT_EQ(GuiSize(), Size(790, 350));

  ASSERT_TRUE(gui->set_size(p, 1u << 31, 1u << 31));
  EXPECT_TRUE(EditorWindowIs({2370, 1050})); // no scale fits: the largest panel at 1.0
  ASSERT_TRUE(gui->set_scale(p, 1.0));
  ASSERT_TRUE(gui->set_size(p, 790, 350));
  EXPECT_TRUE(EditorWindowIs({790, 350}));
  ASSERT_TRUE(gui->set_scale(p, 4.0));
  EXPECT_EQ(Requests().back(), Size(3160, 1400));
  EXPECT_TRUE(EditorWindowIs({3160, 1400}));
}

TEST_F(GuiExtension, HideShowShowAndDestroy)
{
  ASSERT_TRUE(gui->set_size(p, 1185, 525));
  ASSERT_TRUE(Attach());
  ASSERT_TRUE(EditorWindowIs({1185, 525}));

  ASSERT_TRUE(gui->hide(p));
  EXPECT_TRUE(WaitFor([&] { return parent.EditorWindow() == 0; }));
  ASSERT_TRUE(gui->show(p)); // a new editor in the same parent, with the old size and scale
  EXPECT_TRUE(EditorWindowIs({1185, 525}));
  const Window second = parent.EditorWindow();
  ASSERT_TRUE(gui->show(p)); // already shown: nothing is rebuilt
  EXPECT_EQ(parent.EditorWindow(), second);

  gui->destroy(p);
  EXPECT_TRUE(WaitFor([&] { return parent.EditorWindow() == 0; }));
  EXPECT_FALSE(gui->show(p));
}

// A FIFO at the preference path, or a link to one, is no preference: the editor opens at
// its default scale without waiting for a writer, closes, and leaves the FIFO in place.
TEST_F(GuiExtension, AFifoAtThePreferencePathHoldsNoCall)
{
  namespace fs = std::filesystem;
  const fs::path elsewhere = fs::path(prefs.Path()) / "fifo";
  ASSERT_EQ(mkfifo(elsewhere.c_str(), 0644), 0);
  fs::create_directories(prefs.File().parent_path());
  for (const bool throughLink : {false, true})
  {
    SCOPED_TRACE(throughLink ? "a link to a FIFO" : "a FIFO");
    const fs::path fifo = throughLink ? elsewhere : prefs.File();
    if (throughLink)
      ASSERT_EQ(symlink(elsewhere.c_str(), prefs.File().c_str()), 0);
    else
      ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);

    // Should set_parent not return within the usual patience, the watchdog becomes the
    // writer it waits for, so that it can, and it counts as having waited.
    std::atomic<bool> returned{false};
    bool waited = false;
    std::thread watchdog([&] {
      if (WaitFor([&] { return returned.load(); }))
        return;
      waited = true;
      while (!returned)
      {
        const int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0)
          close(fd);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
    const bool attached = Attach();
    returned = true;
    watchdog.join();
    EXPECT_FALSE(waited) << "set_parent waited for a writer";
    ASSERT_TRUE(attached);
    EXPECT_TRUE(EditorWindowIs({790, 350}));
    EXPECT_EQ(GuiSize(), Size(790, 350));

    // Closed, the editor would store its scale: the FIFO stays, and so does the link.
    gui->destroy(p);
    EXPECT_TRUE(WaitFor([&] { return parent.EditorWindow() == 0; }));
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_TRUE(throughLink ? fs::is_symlink(prefs.File()) : fs::is_fifo(prefs.File()));
    fs::remove(prefs.File());
    ASSERT_TRUE(gui->create(p, CLAP_WINDOW_API_X11, false));
  }
}

} // namespace
