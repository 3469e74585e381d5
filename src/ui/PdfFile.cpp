/*
 * Paints an A4 PDF without margins into a memory buffer through the caller's paint function, then
 * hands the finished bytes to writeFileAtomic.
 */
#include "ui/PdfFile.h"

#include "racedata/FileIo.h"

#include <QBuffer>
#include <QPdfWriter>

#include <filesystem>

namespace marovel::ui {

Result<void> WritePdfFile(const QString& file, const QString& title,
                          const std::function<void(QPagedPaintDevice&)>& paint)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&buffer);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        pdf.setTitle(title);
        pdf.setCreator(u"Marovel"_qs);
        paint(pdf);
    }
    const QByteArray& bytes = buffer.data();
    return writeFileAtomic(std::filesystem::path(file.toStdU16String()),
                           std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

}  // namespace marovel::ui
