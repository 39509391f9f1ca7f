#pragma once

#include <QFont>
#include <QObject>
#include <QSize>

class QLabel;
class QLineEdit;

// A figure in a large face (the order total, a balance, a tender) shows
// whole whatever its length, and never widens its window: a figure wider
// than the room its widget has is drawn in a face just small enough to
// fit it, down to SmallestPoints.
//
// A label keeps its own font: it asks the layout for the room of a short
// figure only, and a figure that does not fit is drawn in the smaller face
// in its place (the label's own drawing when it fits).
//
// A field takes the smaller face while its figure does not fit, and keeps
// the size it had meanwhile: its size hint follows its face, and the
// layout would otherwise take the room away again and the figure would
// shrink once more. A field on a page not shown is fitted when it shows.
class FigureFit : public QObject
{
    Q_OBJECT

public:
    static constexpr qreal SmallestPoints = 8;

    // A label of plain text on one line: it asks for the room of
    // `shortFigure` in its own face (the layout may give it more).
    FigureFit(QLabel* label, const QString& shortFigure);
    explicit FigureFit(QLineEdit* field);

    // `font`, or a smaller size of it when `text` is wider than `width`.
    static QFont fitted(const QFont& font, const QString& text, int width);
    // The face the label's figure is drawn in at its present width.
    static QFont labelFace(const QLabel* label);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool paintLabel();
    void fitField();
    void setFieldFace(const QFont& face);

    QLabel* m_label = nullptr;
    QLineEdit* m_field = nullptr;
    QFont m_ownFace;     // the field's font as its form set it
    QSize m_ownMinimum;  // the field's least size while it keeps its size
    bool m_kept = false; // the field keeps its size
    bool m_changingFace = false;
};
