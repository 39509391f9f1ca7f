#include "core/widgets/FigureFit.h"

#include <QEvent>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace {

qreal advance(const QFont& font, const QString& text)
{
    return QFontMetricsF(font).horizontalAdvance(text);
}

// The width a label's text may take.
int labelRoom(const QLabel* label)
{
    return label->contentsRect().width() - 2 * label->margin();
}

// The width a field's text may take: inside its frame, its text margins,
// the two pixels the field keeps clear on either side and its cursor, with
// a pixel to spare.
int fieldRoom(const QLineEdit* field)
{
    const int frame =
        field->hasFrame() ? field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, field) : 0;
    const QMargins text = field->textMargins();
    return field->contentsRect().width() - 2 * frame - text.left() - text.right() - 2 * 2 - 2;
}

} // namespace

FigureFit::FigureFit(QLabel* label, const QString& shortFigure) : QObject(label), m_label(label)
{
    const QMargins frame = label->contentsMargins();
    label->setMinimumWidth(static_cast<int>(std::ceil(advance(label->font(), shortFigure))) + frame.left() +
                           frame.right() + 2 * label->margin());
    label->installEventFilter(this);
}

FigureFit::FigureFit(QLineEdit* field) : QObject(field), m_field(field), m_ownFace(field->font())
{
    connect(field, &QLineEdit::textChanged, this, &FigureFit::fitField);
    field->installEventFilter(this);
}

QFont FigureFit::fitted(const QFont& font, const QString& text, int width)
{
    qreal wide = advance(font, text);
    if (wide <= width || width <= 0)
        return font;
    // A face's width grows nearly in step with its size: scale once, then
    // step down what rounding left too wide.
    QFont smaller = font;
    qreal points = std::max(SmallestPoints, std::floor(QFontInfo(font).pointSizeF() * width / wide * 2) / 2);
    smaller.setPointSizeF(points);
    while ((wide = advance(smaller, text)) > width && points > SmallestPoints) {
        points = std::max(SmallestPoints, points - 0.5);
        smaller.setPointSizeF(points);
    }
    return smaller;
}

QFont FigureFit::labelFace(const QLabel* label)
{
    return fitted(label->font(), label->text(), labelRoom(label));
}

bool FigureFit::eventFilter(QObject* watched, QEvent* event)
{
    if (m_label && watched == m_label && event->type() == QEvent::Paint)
        return paintLabel();
    if (m_field && watched == m_field) {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Resize:
            fitField();
            break;
        case QEvent::FontChange:
            // Another font set from outside becomes the field's own.
            if (!m_changingFace) {
                m_ownFace = m_field->font();
                fitField();
            }
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

bool FigureFit::paintLabel()
{
    const QFont face = labelFace(m_label);
    if (face == m_label->font())
        return false;
    // Drawn as the label draws its plain text, in the smaller face.
    QPainter painter(m_label);
    painter.setFont(face);
    const int margin = m_label->margin();
    m_label->style()->drawItemText(
        &painter, m_label->contentsRect().marginsRemoved(QMargins(margin, margin, margin, margin)),
        QStyle::visualAlignment(m_label->layoutDirection(), m_label->alignment()), m_label->palette(),
        m_label->isEnabled(), m_label->text(), m_label->foregroundRole());
    return true;
}

void FigureFit::fitField()
{
    // A field on a page not shown has no size of its own yet.
    if (!m_field->isVisible())
        return;
    const QFont face = fitted(m_ownFace, m_field->text(), fieldRoom(m_field));
    if (face == m_ownFace) {
        if (m_kept) {
            m_kept = false;
            m_field->setMinimumSize(m_ownMinimum);
        }
    } else if (!m_kept) {
        m_kept = true;
        m_ownMinimum = m_field->minimumSize();
        m_field->setMinimumSize(m_field->size().expandedTo(m_ownMinimum));
    }
    setFieldFace(face);
}

void FigureFit::setFieldFace(const QFont& face)
{
    if (m_field->font() == face)
        return;
    m_changingFace = true;
    m_field->setFont(face);
    m_changingFace = false;
}
