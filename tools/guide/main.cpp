// qvx-guide: builds the installer's guide, help/<language>.pdf for the five
// languages, from docs/guide/<language>.md and pictures of the program's own
// windows drawn against the stand-in box. The sources must match the English
// one section by section and block by block; any difference fails the build.
#include "GuideBook.h"
#include "GuideShots.h"
#include "GuideSource.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

using namespace qvx::guide;

namespace {

void say(const QString &line) {
    std::fprintf(stderr, "qvx-guide: %s\n", qPrintable(line));
}

} // namespace

int main(int argc, char **argv) {
    // Never a window on the desktop of whoever builds: the offscreen platform,
    // with a screen large enough for the widest window at 96 dots per inch.
    QTemporaryDir platformDir;
    const QString screens = platformDir.path() + QStringLiteral("/screens.json");
    {
        QFile f(screens);
        if (f.open(QIODevice::WriteOnly))
            f.write(R"({"screens": [{"name": "guide", "x": 0, "y": 0, "width": 1920, "height": 1200,
                       "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    }
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(screens));
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("qvx-guide"));
    app.setQuitOnLastWindowClosed(false);

    QCommandLineParser cli;
    cli.setApplicationDescription(QStringLiteral("Builds the help documents in five languages."));
    cli.addHelpOption();
    const QCommandLineOption sourcesOpt(QStringLiteral("sources"), QStringLiteral("Folder of <language>.md."),
                                        QStringLiteral("dir"));
    const QCommandLineOption outOpt(QStringLiteral("out"), QStringLiteral("Folder for <language>.pdf."),
                                    QStringLiteral("dir"));
    const QCommandLineOption boxOpt(QStringLiteral("standin"), QStringLiteral("The stand-in box executable."),
                                    QStringLiteral("path"));
    const QCommandLineOption installationOpt(QStringLiteral("installation"),
                                             QStringLiteral("The installation.ini the program ships with."),
                                             QStringLiteral("path"));
    const QCommandLineOption listsOpt(
        QStringLiteral("lists"), QStringLiteral("Folder of the shipped transponder.ini and terrestrial.ini."),
        QStringLiteral("dir"));
    const QCommandLineOption checkOpt(QStringLiteral("check"), QStringLiteral("Only compare the sources."));
    cli.addOptions({sourcesOpt, outOpt, boxOpt, installationOpt, listsOpt, checkOpt});
    cli.process(app);
    const bool checkOnly = cli.isSet(checkOpt);
    if (!cli.isSet(sourcesOpt) || (!checkOnly && (!cli.isSet(outOpt) || !cli.isSet(boxOpt)))) {
        say(QStringLiteral("--sources, --out and --standin are needed (--check needs only --sources)"));
        return 2;
    }
    QElapsedTimer clock;
    clock.start();

    // 1. The sources, checked against the English one.
    QStringList errors;
    QList<QString> texts;
    QList<Source> sources;
    for (const Language &l : languages()) {
        const QString path =
            cli.value(sourcesOpt) + QLatin1Char('/') + QLatin1String(l.name) + QStringLiteral(".md");
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            errors << path + QStringLiteral(": cannot be read");
            texts << QString();
            sources << Source{};
            continue;
        }
        texts << QString::fromUtf8(f.readAll());
        sources << parseSource(texts.last());
        for (const QString &e : sources.last().errors)
            errors << path + QStringLiteral(": ") + e;
        QStringList textErrors;
        renderMarkdown(texts.last(), QLatin1String(l.code), &textErrors);
        for (const QString &e : textErrors)
            errors << path + QStringLiteral(": ") + e;
        for (const QString &e : handTypedNames(texts.last(), QLatin1String(l.code)))
            errors << path + QStringLiteral(": ") + e;
    }
    for (int k = 1; k < languages().size(); ++k)
        if (!texts[k].isEmpty() && !texts[0].isEmpty())
            errors << compareStructure(sources[0], sources[k], QLatin1String(languages()[k].name) + ".md");
    const QStringList pictures = sources[0].pictures();
    for (const QString &p : pictures)
        if (!ShotSession::names().contains(p))
            errors << QStringLiteral("picture \"%1\" is not one the build can make (%2)")
                          .arg(p, ShotSession::names().join(QStringLiteral(", ")));
    if (!errors.isEmpty()) {
        for (const QString &e : errors)
            say(e);
        return 1;
    }
    if (checkOnly)
        return 0;

    // 2. Pictures and documents, language by language.
    const QString out = cli.value(outOpt);
    QDir().mkpath(out);
    // The box must carry the maker identity of the installation.
    if (cli.isSet(installationOpt))
        qputenv("QVX_INSTALLATION_INI", QFile::encodeName(cli.value(installationOpt)));
    ShotSession session;
    QString error;
    if (!session.start(cli.value(boxOpt), cli.value(listsOpt), &error)) {
        say(error);
        return 1;
    }
    // Pictures that need the same setting of the box are taken together in
    // every language, so that the box is set once per setting rather than
    // once per picture and language.
    QList<QHash<QString, QImage>> images(languages().size());
    for (int group = 0; group < ShotSession::settingCount(); ++group) {
        QStringList inGroup;
        for (const QString &p : pictures)
            if (ShotSession::settingOf(p) == group)
                inGroup << p;
        if (inGroup.isEmpty())
            continue;
        for (int k = 0; k < languages().size(); ++k) {
            const Language &l = languages()[k];
            session.setLanguage(QLatin1String(l.code));
            for (const QString &p : inGroup) {
                const QImage image = session.take(p, &error);
                if (image.isNull()) {
                    say(QLatin1String(l.name) + QStringLiteral(": ") + error);
                    return 1;
                }
                images[k].insert(p, image);
            }
        }
    }
    for (int k = 0; k < languages().size(); ++k) {
        const Language &l = languages()[k];
        const QString markdown = renderMarkdown(texts[k], QLatin1String(l.code), nullptr);
        const QString pdf = out + QLatin1Char('/') + QLatin1String(l.name) + QStringLiteral(".pdf");
        QString title = renderMarkdown(sources[k].title, QLatin1String(l.code), nullptr);
        title.remove(QLatin1Char('\\'));
        if (!writeGuidePdf(markdown, title, images[k], pdf, &error)) {
            say(pdf + QStringLiteral(": ") + error);
            return 1;
        }
    }
    session.stop();
    say(QStringLiteral("%1 guides with %2 pictures each in %3 s")
            .arg(languages().size())
            .arg(pictures.size())
            .arg(clock.elapsed() / 1000.0, 0, 'f', 1));
    return 0;
}
