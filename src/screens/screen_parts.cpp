/*
 * Provides two shared screen parts: a gradient header that paints an icon circle, a title and a
 * subtitle as one centred group, and a factory that assembles a scrolling panel around a centred
 * content column. The header's compact flag only changes which size set sizes() returns, and
 * paintEvent reads that set on every paint, so setCompact plus a repaint is enough to resize the
 * drawing. makeScrollPanel returns the panel, its scroll area and the column layout, and callers
 * add their widgets to the column.
 */
#include "screens/screen_parts.h"

#include <QPainter>

HeroHeader::HeroHeader(const QString &icon, const QString &title, const QString &subtitle, QWidget *parent)
    : GradientBand(Brand::navyDeep, Brand::navy, parent)
    , m_icon(icon)
    , m_title(title)
    , m_subtitle(subtitle) {
}

void HeroHeader::setCompact(bool compact) {
    m_compact = compact;
    update();
}

HeroHeader::Sizes HeroHeader::sizes() const {
    // Values follow the Sizes order icon, circle, title, subtitle, gap: compact gives a 56-pixel
    // circle and an 18-point title, full size a 72-pixel circle and a 24-point title.
    return m_compact ? Sizes{30, 56, 18, 11, 10} : Sizes{40, 72, 24, 13, 16};
}

void HeroHeader::paintEvent(QPaintEvent *e) {
    GradientBand::paintEvent(e);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Sizes s = sizes();
    const double titleH = s.title * 1.5;
    const double subtitleH = s.subtitle * 1.5;
    // Each text line is 1.5 times its font size; at full size the group is 72 + 16 + 36 + 2 + 19.5
    // = 145.5 high.
    const double group = s.circle + s.gap + titleH + 2 + subtitleH;
    // The group shrinks to fit the band, leaving a little air around it.
    const double room = height() - 24;
    // Scales down only on overflow and never below 0.3; a 120-pixel band gives room 96 and k = 96
    // / 145.5 ≈ 0.66.
    const double k = group > room ? std::max(0.3, room / group) : 1.0;
    p.translate(width() / 2.0, height() / 2.0);
    p.scale(k, k);
    double y = -group / 2;
    const QRectF circle(-s.circle / 2, y, s.circle, s.circle);
    p.setPen(QPen(QColor(255, 255, 255, 70), 1.5));
    p.setBrush(QColor(255, 255, 255, 40));
    p.drawEllipse(circle);
    Paint::icon(p, circle, m_icon, Qt::white, s.icon);
    y += s.circle + s.gap;
    p.setPen(Qt::white);
    p.setFont(Fonts::poppins(s.title, QFont::Bold));
    // Widths are divided by k so that after scaling the text boxes still span the whole widget.
    p.drawText(QRectF(-width() / 2.0 / k, y, width() / k, titleH), Qt::AlignCenter, m_title);
    y += titleH + 2;
    p.setPen(QColor(255, 255, 255, 210));
    p.setFont(Fonts::poppins(s.subtitle));
    p.drawText(QRectF(-width() / 2.0 / k, y, width() / k, subtitleH), Qt::AlignCenter, m_subtitle);
}

ScrollPanel makeScrollPanel(QWidget *parent) {
    auto *panel = new Panel(parent);
    auto *outer = new QVBoxLayout(panel);
    outer->setContentsMargins(0, 8, 0, 0);
    auto *scroll = new QScrollArea(panel);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);
    // Created without a parent; setWidget below hands it to the scroll area.
    auto *holder = new QWidget();
    holder->setAttribute(Qt::WA_TranslucentBackground);
    auto *row = new QHBoxLayout(holder);
    row->setContentsMargins(24, 20, 24, 24);
    auto *content = new QWidget(holder);
    content->setMaximumWidth(560);
    row->addStretch();
    // The equal stretches on both sides centre the content, and factor 100 lets it take all the
    // width up to its 560 maximum.
    row->addWidget(content, 100);
    row->addStretch();
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    scroll->setWidget(holder);
    return {panel, scroll, column};
}
