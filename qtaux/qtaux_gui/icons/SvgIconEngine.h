#pragma once

// Draws an SvgIcon at every requested size afresh. Grey artwork (decided at the first rendering,
// once for all clones) is tinted with the text colours of the palette of its palette source, or of
// the application once that source is gone. GUI thread.

#include <qtaux_gui/icons/SvgIcon.h>

#include <QIconEngine>
#include <QPointer>
#include <QSharedPointer>

#include <memory>

class QSvgRenderer;

class SvgIconEngine : public QIconEngine
{
public:
    SvgIconEngine(const SvgIcon& icon, QObject* paletteSource);
    ~SvgIconEngine() override;

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    void addPixmap(const QPixmap& pixmap, QIcon::Mode mode, QIcon::State state) override;
    void addFile(const QString& fileName, const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QString key() const override;
    QIconEngine* clone() const override;
    bool read(QDataStream& in) override;
    bool write(QDataStream& out) const override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    QString iconName() override;
    bool isNull() override;
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override;

    enum ColorMode : quint8 { Unknown = 0, Colored = 1, Gray = 2 };

    struct IconData
    {
        std::unique_ptr<QSvgRenderer> renderer;
        QPointer<QObject> paletteSource;
        QString key;
        quint8 colorMode = Unknown;
        ~IconData();
    };

private:
    explicit SvgIconEngine(QSharedPointer<IconData> data);

    QSharedPointer<IconData> m_data;
};
