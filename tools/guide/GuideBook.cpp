#include "GuideBook.h"

#include "platform/WholeFile.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>

namespace qvx::guide {

namespace {

// Window pictures are drawn at 120 pixels per inch (the layout counts 96),
// never wider than the text.
constexpr double kPictureScale = 96.0 / 120.0;

void fitPictures(QTextDocument &doc, double textWidth) {
    QTextCursor cursor(&doc);
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid() || !fragment.charFormat().isImageFormat())
                continue;
            QTextImageFormat f = fragment.charFormat().toImageFormat();
            const QImage image = doc.resource(QTextDocument::ImageResource, QUrl(f.name())).value<QImage>();
            if (image.isNull())
                continue;
            double w = image.width() * kPictureScale;
            if (w > textWidth)
                w = textWidth;
            f.setWidth(w);
            f.setHeight(w * image.height() / image.width());
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            cursor.setCharFormat(f);
        }
    }
}

// Tables get thin rules and some room in their cells.
void styleTables(QTextDocument &doc) {
    QTextCursor cursor(&doc);
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        cursor.setPosition(block.position());
        if (QTextTable *table = cursor.currentTable()) {
            QTextTableFormat f = table->format();
            if (f.border() == 1.0 && f.cellPadding() == 4.0)
                continue;
            f.setBorder(1.0);
            f.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
            f.setBorderCollapse(true);
            f.setCellPadding(4.0);
            f.setCellSpacing(0);
            f.setWidth(QTextLength(QTextLength::PercentageLength, 100));
            table->setFormat(f);
        }
    }
}

} // namespace

bool writeGuidePdf(const QString &markdown, const QString &title, const QHash<QString, QImage> &pictures,
                   const QString &path, QString *error) {
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("QVX Vozevorizeve"));
        writer.setResolution(300);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));

        QTextDocument doc;
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSizeF(10);
        doc.setDefaultFont(font);
        doc.setDocumentMargin(0);
        // Resources after the text: setting the text clears them.
        doc.setMarkdown(markdown, QTextDocument::MarkdownDialectGitHub);
        for (auto it = pictures.cbegin(); it != pictures.cend(); ++it)
            doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("shot:") + it.key()),
                            it.value());
        // The text width the layout will use: print() lays the text out at 96
        // units per inch inside margins of 2 cm, and numbers the pages below.
        const QRectF page = writer.pageLayout().paintRect(QPageLayout::Inch);
        const int margin = int((2 / 2.54) * 96);
        fitPictures(doc, page.width() * 96.0 - 2 * margin - 2);
        styleTables(doc);
        doc.print(&writer);
    }
    if (bytes.isEmpty()) {
        *error = QStringLiteral("nothing was typeset");
        return false;
    }
    QString why;
    if (!platform::WriteWholeFile(path, bytes, &why)) {
        *error = why;
        return false;
    }
    return true;
}

} // namespace qvx::guide
