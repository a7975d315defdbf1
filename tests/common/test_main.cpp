#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // GUI tests run headless; a caller may still choose another platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // "--backend=postgresql --pg-state=FILE": this run works on the test
    // server (TestHostDatabase.h); the settings reach child processes too.
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg.startsWith("--backend="))
            qputenv("ANTEMORTEM_TEST_BACKEND", arg.mid(10));
        else if (arg.startsWith("--pg-state="))
            qputenv("ANTEMORTEM_TEST_PG_STATE", arg.mid(11));
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    // The user's data folder (the per-user component registry among others)
    // is a fresh one per test process, so that what the machine's user has
    // registered, or another program run meanwhile, never changes a result.
    QTemporaryDir userData;
    if (userData.isValid())
        qputenv("XDG_DATA_HOME", userData.path().toLocal8Bit());
    // The same for the user's settings (what the windows remember between
    // showings), so that no test reads what the machine's user chose.
    QTemporaryDir userConfig;
    if (userConfig.isValid())
        qputenv("XDG_CONFIG_HOME", userConfig.path().toLocal8Bit());
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
