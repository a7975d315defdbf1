#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

#include "TempDir.h"

namespace {

struct CommandRun {
    int exitCode;
    QByteArray out;
    QString err;
};

CommandRun antemortem(const QStringList& args)
{
    QProcess p;
    p.start(testBinaryDir() + QStringLiteral("/antemortem"), args);
    p.waitForFinished(120000);
    return {p.exitCode(), p.readAllStandardOutput(), QString::fromUtf8(p.readAllStandardError())};
}

TEST(BindingsCommandTest, SummaryJsonAndBadArguments)
{
    const CommandRun summary = antemortem({"bindings"});
    EXPECT_EQ(summary.exitCode, 0) << summary.err.toStdString();
    EXPECT_TRUE(summary.out.contains("14 interfaces, 269 operations"));
    EXPECT_TRUE(summary.out.contains("WSCargas"));

    const CommandRun json = antemortem({"bindings", "--json"});
    ASSERT_EQ(json.exitCode, 0) << json.err.toStdString();
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json.out, &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    const QJsonArray interfaces = doc[QStringLiteral("interfaces")].toArray();
    ASSERT_EQ(interfaces.size(), 14);
    EXPECT_EQ(interfaces[0].toObject()[QStringLiteral("name")].toString(), QStringLiteral("ISDMCep"));
    EXPECT_GT(doc[QStringLiteral("types")].toArray().size(), 1400);

    // The deployment's namespaces reach the dump.
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ANTEMORTEM_NS_WCF_DEFAULT"), QStringLiteral("urn:deployed/"));
    p.setProcessEnvironment(env);
    p.start(testBinaryDir() + QStringLiteral("/antemortem"), {"bindings", "--json"});
    p.waitForFinished(120000);
    const QJsonObject cargas = QJsonDocument::fromJson(p.readAllStandardOutput())[QStringLiteral("interfaces")][5].toObject();
    EXPECT_EQ(cargas[QStringLiteral("namespace")].toString(), QStringLiteral("urn:deployed/"));

    for (const QStringList& bad : {QStringList{"bindings", "--xml"}, QStringList{"bindings", "extra"}}) {
        const CommandRun r = antemortem(bad);
        EXPECT_EQ(r.exitCode, 2) << bad.join(' ').toStdString();
        EXPECT_FALSE(r.err.isEmpty());
    }
}

// The soap command lives in a library the program loads only for it: its
// answers come through the loader as they did when it was built in, and the
// program starts without the network libraries.
TEST(SoapCommandTest, RunsThroughItsLibraryAndTheProgramStartsWithoutTheNetwork)
{
    const CommandRun usage = antemortem({"soap"});
    EXPECT_EQ(usage.exitCode, 2);
    EXPECT_TRUE(usage.err.contains(QStringLiteral("Usage: soap call"))) << usage.err.toStdString();

    const CommandRun unknown = antemortem({"soap", "call", "INada", "Op", "--endpoint", "http://127.0.0.1:9/"});
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_TRUE(unknown.err.contains(QStringLiteral("INada"))) << unknown.err.toStdString();

    QProcess ldd;
    ldd.start(QStringLiteral("ldd"), {testBinaryDir() + QStringLiteral("/antemortem")});
    ASSERT_TRUE(ldd.waitForFinished(60000));
    const QByteArray libraries = ldd.readAllStandardOutput();
    EXPECT_TRUE(libraries.contains("libQt6Gui")) << libraries.toStdString();
    EXPECT_FALSE(libraries.contains("libQt6Network")) << libraries.toStdString();
    EXPECT_FALSE(libraries.contains("libpq")) << libraries.toStdString();
}

} // namespace
