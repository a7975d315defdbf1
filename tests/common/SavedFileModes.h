#pragma once
// The cases every writer of a file the user keeps must pass: a new file
// takes the mode the umask allows, a replaced file keeps its mode, and a name
// that is a symbolic link is written through to its file, the link kept.
// `save` writes the file at the path it is given (throwing on failure);
// `valid` tells whether what is there is a complete file of the writer's kind;
// the files' names end in `extension` (".xlsx").
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "FileModes.h"
#include "TempDir.h"

inline void expectSavedFileModes(const std::function<void(const QString&)>& save,
                                 const std::function<bool(const QString&)>& valid, const QString& extension)
{
    const struct {
        const char* label;
        mode_t umask;
        bool throughLink;
        int existingMode; // -1: none before
        mode_t expected;
    } cases[] = {
        {"new, umask 022", 022, false, -1, 0644},
        {"new, umask 077", 077, false, -1, 0600},
        {"replaces a 0600 file, umask 022", 022, false, 0600, 0600},
        {"replaces a 0644 file, umask 077", 077, false, 0644, 0644},
        {"through a link to a 0640 file", 022, true, 0640, 0640},
        {"through a link to nothing yet, umask 077", 077, true, -1, 0600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        ASSERT_TRUE(QDir(dir.path()).mkdir("elsewhere"));
        const QString name = dir.file("saved" + extension);
        const QString file = c.throughLink ? dir.file("elsewhere/file" + extension) : name;
        if (c.existingMode >= 0) {
            QFile old(file);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("old");
            old.close();
            ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), static_cast<mode_t>(c.existingMode)), 0);
        }
        if (c.throughLink) {
            ASSERT_EQ(::symlink(QFile::encodeName("elsewhere/file" + extension).constData(),
                                QFile::encodeName(name).constData()),
                      0);
        }
        {
            const ScopedUmask mask(c.umask);
            save(name);
        }
        EXPECT_TRUE(valid(file));
        EXPECT_EQ(modeOf(file), c.expected);
        EXPECT_EQ(QFileInfo(name).isSymLink(), c.throughLink);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  (QStringList{"elsewhere", "saved" + extension}));
        EXPECT_EQ(QDir(dir.file("elsewhere")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  c.throughLink ? QStringList{"file" + extension} : QStringList{});
    }
}
