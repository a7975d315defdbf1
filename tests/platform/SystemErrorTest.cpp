// The system's reasons in the session's language: every reason of the table
// translated in each catalogue, the system's text for others, the limit a
// size-limit failure names, and reasons a component wrote in Portuguese.
#include "platform/SystemError.h"
#include "platform/SystemErrorTable.h"

#include <QCoreApplication>
#include <QTranslator>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <sys/resource.h>

namespace {

// The session's language for one test: the platform's catalogue installed.
class ScopedLanguage {
public:
    // Leaves translator_ null for "pt", so the destructor then has nothing to remove.
    explicit ScopedLanguage(const char* suffix)
    {
        if (QByteArray(suffix) == "pt")
            return; // the source texts
        translator_ = std::make_unique<QTranslator>();
        // A catalogue that fails to load is reported without ending the test; the comparisons that
        // follow then see untranslated text.
        EXPECT_TRUE(translator_->load(QStringLiteral(":/antemortem/i18n/platform_%1.qm").arg(QLatin1String(suffix))));
        // The application does not take ownership of an installed translator, so this object must
        // keep it alive and remove it again.
        QCoreApplication::installTranslator(translator_.get());
    }
    ~ScopedLanguage()
    {
        if (translator_)
            QCoreApplication::removeTranslator(translator_.get());
    }

private:
    std::unique_ptr<QTranslator> translator_;
};

// A file size limit for the process, for one test.
class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        // Starts from the current values so that the hard limit stays as it was. Lowering just the
        // soft limit lets an unprivileged process raise it again in the destructor.
        struct rlimit limit = previous_;
        limit.rlim_cur = bytes;
        EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    }
    // Puts back the soft limit for the whole process; without this, later tests could fail to
    // write their files.
    ~ScopedFileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &previous_); }

private:
    struct rlimit previous_ {};
};

TEST(SystemError, EveryReasonIsTranslatedInEachLanguage)
{
    // Portuguese is left out because it is the language of the source texts and has no catalogue
    // to check.
    for (const char* language : {"es", "en"}) {
        SCOPED_TRACE(language);
        QTranslator catalogue;
        ASSERT_TRUE(catalogue.load(QStringLiteral(":/antemortem/i18n/platform_%1.qm").arg(QLatin1String(language))));
        // The catalogue is asked directly instead of being installed. translate() returns an empty
        // string for a missing entry, whereas QCoreApplication would fall back to the source text
        // and hide the gap.
        for (const platform::SystemErrorText& entry : platform::kSystemErrorTexts)
            EXPECT_FALSE(catalogue.translate("SystemError", entry.text).isEmpty()) << entry.text;
        // This text is kept apart from the table, so the loop above does not cover it.
        EXPECT_FALSE(catalogue.translate("SystemError", platform::kFileSizeLimitText).isEmpty());
    }
}

TEST(SystemError, ReasonsComeInTheSessionsLanguage)
{
    const struct {
        const char* language;
        int code;
        const char* reason;
    } cases[] = {
        {"pt", ENOSPC, "não há espaço livre no dispositivo"},
        {"es", ENOSPC, "no queda espacio libre en el dispositivo"},
        {"en", ENOSPC, "no space left on device"},
        {"pt", ENOENT, "o arquivo ou a pasta não existe"},
        {"es", ENOENT, "el archivo o la carpeta no existe"},
        {"en", EACCES, "permission denied"},
        {"es", EROFS, "el sistema de archivos es de solo lectura"},
        {"en", EDQUOT, "the user's disk quota is exhausted"},
        {"pt", ENAMETOOLONG, "o nome do arquivo é longo demais"},
        {"en", EISDIR, "it is a folder"},
        {"en", EFBIG, "the file grew too large for the file system"}, // no limit of the process
        {"en", 0, "unknown error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + std::to_string(c.code));
        // Lives for one pass of the loop, so each case starts without the previous language, and
        // no catalogue from here is installed at the check after the loop.
        const ScopedLanguage language(c.language);
        EXPECT_EQ(platform::systemErrorMessage(c.code), QString::fromUtf8(c.reason));
    }
    // A number the table lacks: the system's own text.
    EXPECT_EQ(platform::systemErrorMessage(EXFULL), QString::fromLocal8Bit(std::strerror(EXFULL)));
}

TEST(SystemError, ASizeLimitFailureNamesTheLimit)
{
    // The limit is shown in the unit that suits it: 4096 bytes are 4 KiB, 3 << 20 is 3145728 bytes
    // or 3 MiB, and 1000 is below 1024 and stays in bytes.
    const struct {
        rlim_t bytes;
        const char* language;
        const char* reason;
        const char* limit;
    } cases[] = {
        {4096, "pt", "o arquivo passou do tamanho máximo permitido a este processo (4 KiB)", "(4 KiB)"},
        {3 << 20, "es", "el archivo superó el tamaño máximo permitido a este proceso (3 MiB)", "(3 MiB)"},
        {1000, "en", "the file went past the size this process may write (1000 B)", "(1000 B)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        // No file is written. The limit merely has to be in force when the message is asked for,
        // since that is what separates these texts from the plain EFBIG reason expected in the
        // test above.
        const ScopedFileSizeLimit limit(c.bytes);
        const ScopedLanguage language(c.language);
        EXPECT_EQ(platform::systemErrorMessage(EFBIG), QString::fromUtf8(c.reason));
        // As a component without Qt words it.
        const std::string portuguese = platform::systemErrorText(EFBIG);
        // rfind with position 0 can match just at the start, so this is a starts-with check. It
        // holds for the "es" and "en" cases too: systemErrorText stays in Portuguese whatever
        // catalogue is installed.
        EXPECT_EQ(portuguese.rfind("o arquivo passou do tamanho máximo", 0), 0u) << portuguese;
        EXPECT_NE(portuguese.find(c.limit), std::string::npos) << portuguese;
    }
}

TEST(SystemError, ReasonsAComponentWroteInPortugueseAreShownInTheSessionsLanguage)
{
    const ScopedLanguage english("en");
    // Just the reason is replaced; the sentence and the path before it come back as they were, in
    // Portuguese.
    EXPECT_EQ(platform::translateSystemReasons(
                  "Não foi possível gravar o arquivo /home/u/m.pdf: não há espaço livre no dispositivo"),
              "Não foi possível gravar o arquivo /home/u/m.pdf: no space left on device");
    // The size is carried over from the text itself: this test sets no limit on the process, yet
    // 80 KiB must appear in the translation.
    EXPECT_EQ(platform::translateSystemReasons("Não foi possível gravar o arquivo /x/m.pdf: o arquivo passou do tamanho "
                                               "máximo permitido a este processo (80 KiB)"),
              "Não foi possível gravar o arquivo /x/m.pdf: the file went past the size this process may write (80 KiB)");
    // A message without a known system reason passes through unchanged.
    EXPECT_EQ(platform::translateSystemReasons("Arquivo não encontrado: /x/a.pdf"), "Arquivo não encontrado: /x/a.pdf");
}

} // namespace
