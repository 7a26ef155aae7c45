/*
 * Draws the status control's fourteen three-picture animations and the banner's twelve-picture
 * spinner into transparent pixmaps on request. Each status painter draws on a 32-pixel square for
 * picture 0, 1 or 2. statusFrame picks the painter from a table by animation number after checking
 * both numbers, so the painters themselves assume in-range input. bannerFrame draws all twelve
 * dots of a dial and shades each by its distance behind the current one.
 */
#include "AnimationFrames.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace {

const QColor Blue(0x2f, 0x6f, 0xb5);
const QColor Teal(0x2a, 0x9d, 0x8f);
const QColor Amber(0xe9, 0xa2, 0x3b);
const QColor Coral(0xe7, 0x6f, 0x51);
const QColor Green(0x43, 0xa0, 0x47);
const QColor Purple(0x7e, 0x57, 0xc2);
const QColor Slate(0x45, 0x5a, 0x64);
const QColor Pale(0xec, 0xef, 0xf1);

QPen outline(const QColor &color, qreal width = 2.0)
{
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Sand runs from the top bulb to the bottom one.
void hourglass(QPainter &p, int f)
{
    p.setPen(outline(Slate));
    p.drawLine(8, 4, 24, 4);
    p.drawLine(8, 28, 24, 28);
    QPainterPath glass;
    glass.moveTo(10, 5);
    glass.lineTo(22, 5);
    glass.lineTo(17, 16);
    glass.lineTo(22, 27);
    glass.lineTo(10, 27);
    glass.lineTo(15, 16);
    glass.closeSubpath();
    p.setBrush(Pale);
    p.drawPath(glass);
    p.setPen(Qt::NoPen);
    p.setBrush(Amber);
    // Sand shrinks above as it grows below. Picture 0 has three rows on top and one below, with
    // the apex at y 23. Picture 2 has one row on top and three below, with the apex at y 17.
    const int top = 3 - f;    // rows of sand left above
    const int bottom = f + 1; // rows of sand piled below
    p.drawPolygon(
        QPolygon({QPoint(16 - top * 2, 15 - top * 3), QPoint(16 + top * 2, 15 - top * 3), QPoint(16, 16)}));
    p.drawPolygon(QPolygon({QPoint(11, 26), QPoint(21, 26), QPoint(16, 26 - bottom * 3)}));
    p.fillRect(QRectF(15.5, 16, 1, 9), Amber);
}

// A gear turning a third of a tooth per picture.
void gear(QPainter &p, int f)
{
    p.translate(16, 16);
    // The eight teeth are 45 degrees apart, so 15 degrees per picture is a third of a tooth, and a
    // fourth picture would look like picture 0.
    p.rotate(f * 15);
    p.setPen(Qt::NoPen);
    p.setBrush(Slate);
    for (int i = 0; i < 8; ++i) {
        p.drawRoundedRect(QRectF(-3, -14, 6, 8), 1, 1);
        p.rotate(45);
    }
    p.drawEllipse(QPointF(0, 0), 10, 10);
    p.setBrush(Pale);
    p.drawEllipse(QPointF(0, 0), 4, 4);
}

// A ball falling onto the floor and squashing.
void bouncingBall(QPainter &p, int f)
{
    p.setPen(outline(Slate, 1.5));
    p.drawLine(4, 29, 28, 29);
    p.setPen(Qt::NoPen);
    p.setBrush(Coral);
    // The ball rests, falls, then squashes; the array is indexed straight by the picture number.
    static const QRectF balls[] = {QRectF(10, 2, 12, 12), QRectF(10, 10, 12, 12), QRectF(8, 20, 16, 9)};
    p.drawEllipse(balls[f]);
}

// Three dots, the lit one moving right.
void dots(QPainter &p, int f)
{
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 3; ++i) {
        const bool lit = i == f;
        p.setBrush(lit ? Blue : Blue.lighter(170));
        p.drawEllipse(QPointF(6 + i * 10, 16), lit ? 4.5 : 3, lit ? 4.5 : 3);
    }
}

// A database cylinder with one band lit, top to bottom.
void database(QPainter &p, int f)
{
    p.setPen(outline(Teal.darker(130), 1.5));
    // Bands are drawn bottom first so that each upper band's top ellipse covers the seam of the
    // band beneath. Their tops sit at y 6, 13 and 20.
    for (int band = 2; band >= 0; --band) {
        const qreal y = 6 + band * 7;
        p.setBrush(band == f ? Teal : Pale);
        QPainterPath body;
        body.moveTo(6, y + 3);
        body.lineTo(6, y + 10);
        body.arcTo(QRectF(6, y + 7, 20, 6), 180, 180);
        body.lineTo(26, y + 3);
        body.closeSubpath();
        p.drawPath(body);
        p.drawEllipse(QRectF(6, y, 20, 6));
    }
}

// A three-quarter ring turning by thirds.
void spinner(QPainter &p, int f)
{
    p.setPen(outline(Purple.lighter(160), 4));
    p.drawEllipse(QRectF(5, 5, 22, 22));
    p.setPen(outline(Purple, 4));
    // Qt arc angles are sixteenths of a degree. A negative start of 0, 120 or 240 degrees steps
    // the 100-degree arc clockwise.
    p.drawArc(QRectF(5, 5, 22, 22), -f * 120 * 16, 100 * 16);
}

// A magnifying glass passing over a page.
void magnifier(QPainter &p, int f)
{
    p.setPen(outline(Slate, 1.5));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4, 3, 18, 24));
    for (int i = 0; i < 5; ++i)
        p.drawLine(QPointF(7, 8 + i * 4), QPointF(19, 8 + i * 4));
    // The lens centre moves through (10,12), (15,15) and (20,18) down the page.
    const QPointF centre(10 + f * 5, 12 + f * 3);
    p.setPen(outline(Blue, 3));
    p.drawLine(centre + QPointF(4, 4), centre + QPointF(9, 9));
    p.setPen(outline(Blue, 2));
    p.setBrush(QColor(255, 255, 255, 170));
    p.drawEllipse(centre, 5.5, 5.5);
}

// A clock whose long hand jumps a third of the dial.
void clock(QPainter &p, int f)
{
    p.setPen(outline(Blue, 2));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(3, 3, 26, 26));
    p.translate(16, 16);
    p.setPen(outline(Slate, 2));
    p.drawLine(QPointF(0, 0), QPointF(0, -6));
    // Only the long hand is rotated; the short one was already drawn, straight up.
    p.rotate(f * 120);
    p.setPen(outline(Coral, 1.5));
    p.drawLine(QPointF(0, 0), QPointF(0, -10));
}

// A bar chart whose bars take turns to grow.
void barChart(QPainter &p, int f)
{
    p.setPen(outline(Slate, 1.5));
    p.drawLine(4, 28, 28, 28);
    p.setPen(Qt::NoPen);
    // Each row is the previous one turned by one bar, so each bar takes each height once over the
    // three pictures.
    static const int heights[3][3] = {{8, 14, 20}, {20, 8, 14}, {14, 20, 8}};
    for (int i = 0; i < 3; ++i) {
        p.setBrush(i == 1 ? Green.darker(120) : Green);
        p.drawRect(QRectF(6 + i * 7.5, 27 - heights[f][i], 6, heights[f][i]));
    }
}

// A paper plane crossing with a dashed trail.
void paperPlane(QPainter &p, int f)
{
    // The plane sits at (1,22), (7.5,17) and (14,12), with the trail running from the lower left
    // corner to just behind it.
    const QPointF at(1 + f * 6.5, 22 - f * 5);
    QPen trail(Blue.lighter(160), 1.5, Qt::DashLine, Qt::RoundCap);
    p.setPen(trail);
    p.drawLine(QPointF(1, 26), at + QPointF(2, 4));
    p.setPen(outline(Blue.darker(120), 1));
    p.setBrush(Blue);
    p.drawPolygon(QPolygonF({at, at + QPointF(18, -9), at + QPointF(8, 4)}));
    p.setBrush(Blue.lighter(150));
    p.drawPolygon(QPolygonF({at + QPointF(8, 4), at + QPointF(18, -9), at + QPointF(9, 9)}));
}

// A key turning in place.
void key(QPainter &p, int f)
{
    p.translate(16, 16);
    // The key turns -30, 0 and 30 degrees about the centre.
    p.rotate(-30 + f * 30);
    p.setPen(outline(Amber.darker(140), 1.5));
    p.setBrush(Amber);
    QPainterPath shape;
    shape.addEllipse(QPointF(-8, 0), 6, 6);
    shape.addRect(QRectF(-3, -2, 15, 4));
    shape.addRect(QRectF(7, 2, 2.5, 4));
    shape.addRect(QRectF(11, 2, 2.5, 3));
    // simplified merges the ring and bars into one outline, so no inner edges are stroked.
    p.drawPath(shape.simplified());
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(-9, 0), 2, 2);
}

// A signal source sending one, two, then three waves.
void signalWaves(QPainter &p, int f)
{
    p.setPen(Qt::NoPen);
    p.setBrush(Teal);
    p.drawEllipse(QPointF(6, 26), 3, 3);
    // Picture f draws f + 1 quarter arcs, of radius 8, 15 and 22, around the source.
    for (int i = 0; i <= f; ++i) {
        p.setPen(outline(Teal, 2.5));
        const qreal r = 8 + i * 7;
        p.drawArc(QRectF(6 - r, 26 - r, 2 * r, 2 * r), 0, 90 * 16);
    }
}

// A battery charging a third at a time.
void battery(QPainter &p, int f)
{
    p.setPen(outline(Slate, 2));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(3, 9, 23, 14), 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(Slate);
    p.drawRect(QRectF(26, 13, 3, 6));
    p.setBrush(Green);
    // Picture f fills f + 1 cells, at x 5.5, 12 and 18.5.
    for (int i = 0; i <= f; ++i)
        p.drawRect(QRectF(5.5 + i * 6.5, 11.5, 5.5, 9));
}

// A heart beating.
void heart(QPainter &p, int f)
{
    static const qreal scales[] = {0.7, 0.85, 1.0};
    p.translate(16, 17);
    p.scale(scales[f], scales[f]);
    QPainterPath shape;
    shape.moveTo(0, 11);
    shape.cubicTo(-18, -1, -9, -16, 0, -6);
    shape.cubicTo(9, -16, 18, -1, 0, 11);
    p.setPen(outline(Coral.darker(130), 1.5));
    p.setBrush(Coral);
    p.drawPath(shape);
}

using Painter = void (*)(QPainter &, int);
// Position in this table is the animation number minus one: 1 is the hourglass, 14 the heart.
const Painter statusPainters[AnimationFrames::StatusAnimations] = {
    hourglass, gear,     bouncingBall, dots, database,    spinner, magnifier,
    clock,     barChart, paperPlane,   key,  signalWaves, battery, heart,
};

QPixmap blank(int size)
{
    QPixmap pixmap(size, size);
    // A new pixmap's contents are undefined, so it is cleared to transparent before drawing.
    pixmap.fill(Qt::transparent);
    return pixmap;
}

} // namespace

QPixmap AnimationFrames::statusFrame(int animation, int index)
{
    if (animation < 1 || animation > StatusAnimations || index < 0 || index >= StatusFramesPerAnimation)
        return {};
    QPixmap pixmap = blank(StatusSize);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    statusPainters[animation - 1](p, index);
    return pixmap;
}

QPixmap AnimationFrames::bannerFrame(int number)
{
    if (number < 1 || number > BannerFrames)
        return {};
    QPixmap pixmap = blank(BannerSize);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(BannerSize / 2.0, BannerSize / 2.0);
    p.setPen(Qt::NoPen);
    // Twelve dots round a dial; the head sits at the hour of the picture and the tail fades behind it.
    for (int i = 0; i < BannerFrames; ++i) {
        // This is how many steps dot i trails the head. For picture 1, dot 0 gives 0 (the head)
        // and dot 11 gives 1.
        const int behind = (number - 1 - i + BannerFrames) % BannerFrames;
        QColor color = Blue;
        // Alpha falls by 0.14 a step, from 1.0 at the head to 0.30 five steps behind; the six
        // farthest dots stay at 0.18.
        color.setAlphaF(behind < 6 ? 1.0 - behind * 0.14 : 0.18);
        p.setBrush(color);
        const qreal angle = qDegreesToRadians(i * 30.0);
        const qreal radius = behind == 0 ? 4.5 : 3.5;
        // Angle 0 is twelve o'clock and grows clockwise, since y points down. The dots lie 17
        // pixels from the centre.
        p.drawEllipse(QPointF(17 * qSin(angle), -17 * qCos(angle)), radius, radius);
    }
    return pixmap;
}
