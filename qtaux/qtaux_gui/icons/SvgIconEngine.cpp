/*
 * Renders the artwork anew for each request: paint() and pixmap() both end in scaledPixmap(),
 * which draws the SVG into a transparent image, may tint it and hands back a pixmap. Clones share
 * one IconData, so the renderer, key and grey-or-coloured verdict are common to them all.
 */
#include <qtaux_gui/icons/SvgIconEngine.h>

#include <qtaux_gui/palette/ColorFilter.h>
#include <qtaux_gui/palette/MPalette.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDebug>
#include <QPainter>
#include <QSvgRenderer>

#include <cmath>

// Defined here because the header only forward-declares QSvgRenderer, and the unique_ptr needs the
// complete type to delete it.
SvgIconEngine::IconData::~IconData() = default;

SvgIconEngine::SvgIconEngine(const SvgIcon& icon, QObject* paletteSource) : m_data(QSharedPointer<IconData>::create())
{
    m_data->renderer = std::make_unique<QSvgRenderer>(icon.data());
    m_data->paletteSource = paletteSource;
    if (m_data->renderer->isValid()) {
        m_data->renderer->setAspectRatioMode(Qt::KeepAspectRatio);
        // The key is the raw 16-byte digest read as 16 Latin-1 characters, not hex text, so equal
        // artwork gives equal keys whatever the palette source.
        m_data->key = QString::fromLatin1(QCryptographicHash::hash(icon.data(), QCryptographicHash::Md5));
    } else {
        m_data->key = QStringLiteral("NULL");
    }
}

SvgIconEngine::SvgIconEngine(QSharedPointer<IconData> data) : m_data(std::move(data))
{
}

SvgIconEngine::~SvgIconEngine() = default;

void SvgIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state)
{
    // A 16x16 rect on a device of ratio 2 gets a 32x32 pixel pixmap, which keeps the drawing
    // sharp.
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    painter->drawPixmap(rect, scaledPixmap(rect.size(), mode, state, ratio));
}

QSize SvgIconEngine::actualSize(const QSize& size, QIcon::Mode, QIcon::State)
{
    if (!m_data->renderer->isValid())
        return size;
    // The answer keeps the artwork's proportions: a 24x12 default size asked for 16x16 gives 16x8.
    return m_data->renderer->defaultSize().scaled(size, Qt::KeepAspectRatio);
}

QPixmap SvgIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    return scaledPixmap(size, mode, state, 1.0);
}

void SvgIconEngine::addPixmap(const QPixmap&, QIcon::Mode, QIcon::State)
{
    qCritical() << "SvgIconEngine::addPixmap is not supported";
}

void SvgIconEngine::addFile(const QString&, const QSize&, QIcon::Mode, QIcon::State)
{
    qCritical() << "SvgIconEngine::addFile is not supported";
}

QString SvgIconEngine::key() const
{
    return m_data->key;
}

QIconEngine* SvgIconEngine::clone() const
{
    return new SvgIconEngine(m_data);
}

bool SvgIconEngine::read(QDataStream&)
{
    qCritical() << "SvgIconEngine::read is not supported";
    return false;
}

bool SvgIconEngine::write(QDataStream&) const
{
    qCritical() << "SvgIconEngine::write is not supported";
    return false;
}

QList<QSize> SvgIconEngine::availableSizes(QIcon::Mode, QIcon::State)
{
    return {};
}

QString SvgIconEngine::iconName()
{
    return {};
}

bool SvgIconEngine::isNull()
{
    return !m_data->renderer->isValid();
}

QPixmap SvgIconEngine::scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State, qreal scale)
{
    if (!m_data->renderer->isValid())
        return QPixmap();
    // The QPointer turns null when the source dies, hence the check at every rendering.
    const QObject* source = m_data->paletteSource ? m_data->paletteSource.data() : QCoreApplication::instance();
    const MPalette* palette = MPalette::of(source);

    // Pixel sizes are rounded, not cut: 15 at scale 1.5 is 22.5 and becomes 23.
    QImage image(int(std::lround(size.width() * scale)), int(std::lround(size.height() * scale)),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(0);
    // Must come before the painter opens, so that the painter works in logical units and the
    // unscaled size below fills the image.
    image.setDevicePixelRatio(scale);
    {
        QPainter painter(&image);
        m_data->renderer->render(&painter, QRectF(0, 0, size.width(), size.height()));
    }

    // An empty image has no pixels to judge by, so it decides nothing.
    if (m_data->colorMode == Unknown && !image.isNull())
        m_data->colorMode = image.isGrayscale() ? Gray : Colored;
    // Coloured artwork skips this block and so looks the same in every mode.
    if (m_data->colorMode == Gray) {
        QColor tint;
        switch (mode) {
        case QIcon::Disabled:
            tint = palette->text(2);
            break;
        case QIcon::Selected:
            tint = palette->qpalette().color(QPalette::HighlightedText);
            break;
        default:
            tint = palette->text(0);
            break;
        }
        image = ColorFilter(0, 0, 0, tint).applied(image);
    }
    return QPixmap::fromImage(image);
}
