#pragma once
// The module library loaded at run time into the test process, as the host
// loads it, and what a test can see of it from outside: its exports and the
// objects its application object owns.
#include <QApplication>
#include <QDir>
#include <QLibrary>
#include <QMetaObject>
#include <QWidget>
#include <gtest/gtest.h>

#include "QtPrinters.h"
#include "TempDir.h"
#include "datalayer/Database.h"
#include "plugin/ModuleExports.h"

class LoadedModule {
public:
    LoadedModule() : library_(QDir(testBinaryDir()).filePath(QString::fromLatin1(module_library::kBaseName)))
    {
        if (!library_.load())
            throw std::runtime_error(library_.errorString().toStdString());
        dbSync = reinterpret_cast<DBSyncProc>(library_.resolve(module_library::kDBSync));
        libExit = reinterpret_cast<LibExitProc>(library_.resolve(module_library::kLibExit));
        exFRAnteMortemV3 = reinterpret_cast<ExFRAnteMortemV3Proc>(library_.resolve(module_library::kExFRAnteMortemV3));
        if (!dbSync || !libExit || !exFRAnteMortemV3)
            throw std::runtime_error("module library without its entry points");
    }
    ~LoadedModule()
    {
        if (!keepLoaded_)
            unload();
    }

    // Calls LibExit unless done, then unloads; true when the library is gone.
    bool unload()
    {
        if (!library_.isLoaded())
            return true;
        if (!exited_)
            exit();
        return library_.unload();
    }
    void exit()
    {
        exited_ = true;
        libExit();
    }
    // Ends the module now but leaves its library in the process until the
    // process ends, as a host does that unloads it only after its application
    // object is gone (Qt may call into the library while it is destroyed).
    void exitAndKeepLoaded()
    {
        if (!exited_)
            exit();
        keepLoaded_ = true;
    }

    QFunctionPointer resolve(const char* symbol) { return library_.resolve(symbol); }

    // The module's application object's hidden owner window; null when the
    // module has none (never started, or unloaded).
    static QWidget* applicationWindow()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("Application"))
                return w;
        return nullptr;
    }
    static QObject* sharedObjectTable()
    {
        QWidget* owner = applicationWindow();
        return owner ? owner->findChild<QObject*>(QStringLiteral("SharedObjects"), Qt::FindDirectChildrenOnly)
                     : nullptr;
    }
    static QStringList sharedNames()
    {
        QStringList names;
        QMetaObject::invokeMethod(sharedObjectTable(), "names", Q_RETURN_ARG(QStringList, names));
        return names;
    }
    // The current value of a module-wide reference.
    static QObject* reference(const QString& name)
    {
        QObject* value = nullptr;
        QMetaObject::invokeMethod(sharedObjectTable(), "reference", Q_RETURN_ARG(QObject*, value),
                                  Q_ARG(QString, name));
        return value;
    }
    static QObject* dataModule() { return reference(QStringLiteral("DataModule_Library")); }
    static TDatabase* database1()
    {
        QObject* dm = dataModule();
        return dm ? dm->findChild<TDatabase*>(QStringLiteral("Database1")) : nullptr;
    }
    static int activeLanguage() { return dataModule()->property("activeLanguage").toInt(); }

    DBSyncProc dbSync = nullptr;
    LibExitProc libExit = nullptr;
    ExFRAnteMortemV3Proc exFRAnteMortemV3 = nullptr;

private:
    QLibrary library_;
    bool exited_ = false;
    bool keepLoaded_ = false;
};

// Values a host may pass in the slots the module ignores.
inline void* const kHostValue1 = reinterpret_cast<void*>(0x1);
inline void* const kHostValue3 = reinterpret_cast<void*>(~quintptr(0));
