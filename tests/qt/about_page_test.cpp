// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "qt/AboutPage.h"

namespace flimm {
namespace {

// Checks which about page aboutPageFile picks for a program directory: the installed one, else one
// beside the program, else the built-in page written to the cache. The fixture points
// XDG_CACHE_HOME into a temporary tree before each test and restores it afterwards. Tests lay out
// pages with put, then compare the returned path or the bytes read back.
QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// A tree with a program directory, about pages where a case puts them, and
// the user's cache inside it.
class AboutPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root_.isValid());
        oldCache_ = qgetenv("XDG_CACHE_HOME");
        qputenv("XDG_CACHE_HOME", QFile::encodeName(path("cache")));
    }
    void TearDown() override {
        // A null array means the variable was unset, which differs from set but empty, so it is
        // removed again rather than set to "".
        if (oldCache_.isNull())
            qunsetenv("XDG_CACHE_HOME");
        else
            qputenv("XDG_CACHE_HOME", oldCache_);
    }

    // Cleaned so that paths holding ".." can be compared as plain strings.
    QString path(const QString& relative) const { return QDir::cleanPath(root_.filePath(relative)); }
    void put(const QString& relative, const QByteArray& text) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path(relative)).path()));
        QFile file(path(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    QTemporaryDir root_;
    QByteArray oldCache_;
};

TEST_F(AboutPageTest, TheInstalledPageComesFirstThenTheOneBesideTheProgram) {
    const QString installed = QStringLiteral("bin/" FLIMM_DATA_FROM_BIN "/about.html");
    struct Case {
        const char* what;
        std::vector<QString> pages;
        QString expected;
    };
    const std::vector<Case> cases = {
        {"installed tree", {installed}, installed},
        {"build tree", {"bin/about.html"}, "bin/about.html"},
        {"both", {installed, "bin/about.html"}, installed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Empties the whole tree, cache included, so no page from the previous case can be found
        // in this one.
        ASSERT_TRUE(QDir(root_.path()).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(path("bin")));
        for (const QString& page : c.pages) put(page, "<p>here</p>");
        EXPECT_EQ(aboutPageFile(path("bin")).toStdString(), path(c.expected).toStdString());
        EXPECT_FALSE(QDir(path("cache")).exists()) << "wrote a copy although one was there";
    }
}

TEST_F(AboutPageTest, WithoutOneOnDiskTheBuiltInPageIsWrittenToTheCacheAndKeptCurrent) {
    ASSERT_TRUE(QDir().mkpath(path("bin")));
    const QByteArray shipped = contents(FLIMM_SOURCE_ART_DIR "/about.html");
    // Also stops the test if the source page could not be read, since contents would then give
    // "(unreadable)".
    ASSERT_TRUE(shipped.contains("Flimmsrund"));

    const QString copy = aboutPageFile(path("bin"));
    EXPECT_TRUE(copy.startsWith(path("cache") + "/")) << copy.toStdString();
    EXPECT_EQ(contents(copy), shipped);

    // Opening with WriteOnly truncates, so the stale text fully replaces the copy; the next call
    // must return the same path with the shipped bytes restored.
    put(QDir(root_.path()).relativeFilePath(copy), "<p>from an older game</p>");
    EXPECT_EQ(aboutPageFile(path("bin")), copy);
    EXPECT_EQ(contents(copy), shipped);
}

}  // namespace
}  // namespace flimm
