// One workstation of the load test: hands its own parameter rows over on its
// own session, waits until every workstation has written theirs, reads them
// back through the module's routine and checks it got exactly its own, then
// runs the report to a merged notice. Then, while the others do the same, it
// hands rows over again on new sessions, the way a module that connects by
// itself does: each time a new connection writes its rows inside a
// transaction that first asks for its session key (so that other
// workstations connect and write between the two), and reads back exactly
// the rows it wrote.
//   pg_workstation --db URL --id N --date YYYY-MM-DD --out DIR [--rounds N]
// Exit 0 when everything held; 4 when it saw or lost parameter rows; 3 on a
// database or file error.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QRandomGenerator>
#include <QThread>
#include <cstdio>

#include "datalayer/Query.h"
#include "report_e2e/DemoDatabases.h"
#include "ZarizPdf.h"
#include "data/ZarizRoutines.h"
#include "datalayer/Exceptions.h"
#include "hostdb/HostDatabase.h"
#include "reports/AnteMortemPdf.h"
#include "reports/query/AnteMortemQuery.h"

namespace {

void run(QSqlQuery& q, const QString& sql)
{
    if (!q.exec(sql))
        throw EDatabaseError(q.lastError().text());
}

// One hand-over on a new session; true when it read back exactly its rows.
bool handOverOnNewSession(const QString& db, int id, int round)
{
    const QString name = QStringLiteral("workstation-%1-round-%2").arg(id).arg(round);
    hostdb::HostDatabase::open(db, name);
    QString written, read;
    {
        QSqlDatabase connection = QSqlDatabase::database(name, false);
        QSqlQuery q(connection);
        if (!connection.transaction())
            throw EDatabaseError(connection.lastError().text());
        run(q, QStringLiteral("select zariz.session_id()"));
        QThread::msleep(QRandomGenerator::global()->bounded(20));
        q.prepare(QStringLiteral("insert into zariz.zariz_session (name, c_value, n_value) values (?, ?, ?)"));
        for (int position = 1; position <= 3; ++position) {
            const QString value = QStringLiteral("estacao-%1/%2/%3").arg(id).arg(round).arg(position);
            q.addBindValue(QStringLiteral("*BDE*P%1").arg(position));
            q.addBindValue(value);
            q.addBindValue(position);
            if (!q.exec())
                throw EDatabaseError(q.lastError().text());
            written += value + QLatin1Char(' ');
        }
        if (!connection.commit())
            throw EDatabaseError(connection.lastError().text());
        // Others write meanwhile: their clean-up must leave these rows alone.
        QThread::msleep(QRandomGenerator::global()->bounded(50));
        run(q, QStringLiteral("select c_value from zariz.zariz_session order by n_value"));
        while (q.next())
            read += q.value(0).toString() + QLatin1Char(' ');
    }
    hostdb::HostDatabase::close(name);
    if (read != written)
        std::fprintf(stderr, "workstation %d, round %d: wrote %s, read back %s\n", id, round, qPrintable(written),
                     qPrintable(read));
    return read == written;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QString db, out;
    int id = 0;
    int rounds = 5;
    QDate date(2026, 12, 15);
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--db")) db = args[i + 1];
        else if (args[i] == QLatin1String("--id")) id = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--date")) date = QDate::fromString(args[i + 1], Qt::ISODate);
        else if (args[i] == QLatin1String("--out")) out = args[i + 1];
        else if (args[i] == QLatin1String("--rounds")) rounds = args[i + 1].toInt();
    }
    if (db.isEmpty() || out.isEmpty() || id <= 0 || !date.isValid()) {
        std::fprintf(stderr, "usage: pg_workstation --db URL --id N --date YYYY-MM-DD --out DIR [--rounds N]\n");
        return 2;
    }
    const QDir dir(out);
    try {
        bench::HostConnection session(db, QStringLiteral("workstation"));
        const QString user = QStringLiteral("estacao-%1").arg(id);
        const QString language = QString::number(id % 3 + 1);
        {
            QSqlQuery q(QSqlDatabase::database(session.connectionName(), false));
            q.prepare(QStringLiteral("insert into zariz.zariz_session (name, c_value, n_value) values (?, ?, ?)"));
            for (const auto& [name, value, position] : {std::tuple{QStringLiteral("*BDE*USER NAME"), user, 1},
                                                        std::tuple{QStringLiteral("*BDE*LANGUAGE"), language, 2}}) {
                q.addBindValue(name);
                q.addBindValue(value);
                q.addBindValue(position);
                if (!q.exec())
                    throw EDatabaseError(q.lastError().text());
            }
        }
        // Every workstation's rows are in the table before anyone reads.
        QFile(dir.filePath(QStringLiteral("ready-%1").arg(id))).open(QIODevice::WriteOnly);
        for (int wait = 0; !QFile::exists(dir.filePath(QStringLiteral("go"))); ++wait) {
            if (wait > 6000)
                throw Exception(QStringLiteral("no start signal"));
            QThread::msleep(10);
        }

        QElapsedTimer timer;
        timer.start();
        const QString parameters = LerParametrosSessao();
        const QString expected = QStringLiteral("USER NAME=%1\nLANGUAGE=%2\n").arg(user, language);
        if (parameters != expected) {
            std::fprintf(stderr, "workstation %d read %s instead of its own rows\n", id, qPrintable(parameters));
            return 4;
        }
        TQuery left;
        left.SetDatabaseName(QStringLiteral("Data_Base"));
        left.SetSQL(QStringLiteral("select count(*) from zariz.zariz_session"));
        left.Open();
        if (left.Fields(0).AsInteger() != 0) {
            std::fprintf(stderr, "workstation %d still sees %lld rows\n", id, left.Fields(0).AsInteger());
            return 4;
        }

        AnteMortemFilter filter;
        filter.slaughterDate = date;
        TQuery relatorio;
        relatorio.SetDatabaseName(QStringLiteral("Data_Base"));
        AnteMortemQuery::open(relatorio, filter);
        TQuery verso;
        verso.SetDatabaseName(QStringLiteral("Data_Base"));
        AnteMortemQuery::openVerso(verso);
        const QString front = dir.filePath(QStringLiteral("front-%1.pdf").arg(id));
        const QString back = dir.filePath(QStringLiteral("back-%1.pdf").arg(id));
        antemortem::writeLayoutPdfs(relatorio, verso, true, front, back);
        antemortem::ensurePdfComponent();
        const QString merged = MergePDF({front, back}, dir.filePath(QStringLiteral("notice-%1.pdf").arg(id)));
        std::printf("workstation %d: %d rows, %s, %lld ms\n", id, relatorio.RecordCount(), qPrintable(merged),
                    timer.elapsed());
        for (int round = 1; round <= rounds; ++round)
            if (!handOverOnNewSession(db, id, round))
                return 4;
    } catch (const Exception& e) {
        std::fprintf(stderr, "workstation %d: %s\n", id, e.message().toLocal8Bit().constData());
        return 3;
    }
    return 0;
}
