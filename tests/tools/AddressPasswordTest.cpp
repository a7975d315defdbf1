// A database address that holds a password is refused, and no message of
// the command line repeats the password: not whole, not percent-decoded, not
// the piece libpq quotes when it cannot read the address.
#include <QProcess>
#include <gtest/gtest.h>

#include "TempDir.h"

namespace {

struct Address {
    const char* label;
    QString address;
    QStringList secrets; // what must not be printed
};

const Address kAddresses[] = {
    {"user information", "postgresql://estacao:S3gr3do!x@localhost/zariz", {"S3gr3do!x"}},
    {"badly percent-encoded", "postgresql://estacao:Ws%ZZsecret@localhost/zariz", {"Ws%ZZsecret", "ZZsecret"}},
    {"percent-encoded", "postgresql://estacao:s%40gr3d0@localhost/zariz", {"s%40gr3d0", "s@gr3d0", "gr3d0"}},
    {"query parameter", "postgresql://estacao@localhost/zariz?password=S3gr3do!x", {"S3gr3do!x"}},
    {"badly encoded query parameter", "postgresql://estacao@localhost/zariz?password=Ws%ZZsecret", {"Ws%ZZsecret", "ZZsecret"}},
    {"keyword string", "host=localhost dbname=zariz password=S3gr3do!x", {"S3gr3do!x"}},
    {"quoted keyword string", "host=localhost password='S3gr 3do' dbname=zariz", {"S3gr 3do", "3do"}},
};

TEST(AddressPasswordTest, NoMessageOfTheCommandLineRepeatsThePasswordOfAnAddress)
{
    TempDir dir;
    for (const Address& a : kAddresses) {
        const QStringList commands[] = {
            {"rows", "--db", a.address, "--date", "2026-12-15"},
            {"report", "--db", a.address, "--date", "2026-12-15", "--out", dir.file("n.pdf")},
            {"export", "--db", a.address, "--date", "2026-12-15", "--xlsx", dir.file("n.xlsx")},
            {"demo-db", "--out", a.address},
            {"boleto-json", "--db", a.address, "--sql", dir.file("none.sql")},
        };
        for (const QStringList& args : commands) {
            // demo-db takes any other text for the name of a folder to write.
            if (args.first() == QLatin1String("demo-db") && !a.address.startsWith(QLatin1String("postgresql://")))
                continue;
            SCOPED_TRACE(std::string(a.label) + ": " + args.join(' ').toStdString());
            QProcess p;
            p.setWorkingDirectory(dir.path());
            p.start(testBinaryDir() + QStringLiteral("/antemortem"), args);
            ASSERT_TRUE(p.waitForFinished(60000));
            const QString err = QString::fromUtf8(p.readAllStandardError());
            EXPECT_NE(p.exitCode(), 0);
            EXPECT_FALSE(err.trimmed().isEmpty());
            for (const QString& secret : a.secrets)
                EXPECT_FALSE(err.contains(secret)) << err.toStdString();
        }
    }
}

} // namespace
