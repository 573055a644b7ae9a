// The desktop's text scale as GNOME keeps it, read through GSettings from a
// settings file of the test's own (GLib's keyfile backend), so the machine's own
// settings play no part.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/desktop/DesktopTextScale.h"
#include "support/TestHost.h"

namespace {

namespace fs = std::filesystem;

TEST(DesktopTextScaleTest, GnomesTextScalingFactorIsReadThroughGSettings) {
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "GLib's threads and type system are not built with the sanitizers; the default preset reads it";
#endif
    if (!fs::exists("/usr/share/glib-2.0/schemas/org.gnome.desktop.interface.gschema.xml"))
        GTEST_SKIP() << "GNOME's desktop schemas (gsettings-desktop-schemas) are not installed";
    if (!dlopen("libgio-2.0.so.0", RTLD_NOW | RTLD_LOCAL)) GTEST_SKIP() << "GLib's GIO is not installed";
    Testing::TemporaryFolder config;
    fs::create_directories(config.path() / "glib-2.0" / "settings");
    std::ofstream(config.path() / "glib-2.0" / "settings" / "keyfile")
        << "[org/gnome/desktop/interface]\ntext-scaling-factor=1.5\n";
    // Read once per process: GLib keeps the backend it chose first.
    setenv("GSETTINGS_BACKEND", "keyfile", 1);
    setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
    EXPECT_EQ(Engine::DesktopTextScale::FromGnome(), 1.5f);
}

}  // namespace
