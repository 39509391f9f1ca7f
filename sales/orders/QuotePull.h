#pragma once

#include <QCoreApplication>
#include <QList>
#include <QString>

#include <functional>

class OrderWindow;
class SalesGui;

// Pull Quote: the lines of the quote chosen in the documents tab go into the
// order list through the normal item entry, priced again at today's prices
// and the tier chosen, with the quote's quantities and discounts; its
// remarks come as free-text lines. The pull itself writes nothing to the
// database; the lines are appended to what the order list holds.
class QuotePull
{
    Q_DECLARE_TR_FUNCTIONS(Sales)

public:
    struct Hooks
    {
        std::function<void()> addMessageLine;             // the message editor's text as a line
        std::function<void(const QString&)> itemSelected; // looks the code up
        std::function<void()> itemReturnPressed;          // enters the code as a line
    };

    QuotePull(SalesGui& gui, OrderWindow& window, Hooks hooks);
    void pullQuote();

private:
    struct Line
    {
        double quantity = 0.0;
        QString category;
        QString code;
        double discount = 0.0;
        QString description;
    };
    static bool readLines(const QString& table, int quote, QList<Line>* lines);
    void enter(const Line& line);
    void showCategory(const QString& category);

    SalesGui& m_gui;
    OrderWindow& m_window;
    Hooks m_hooks;
};
