#pragma once

#include <QString>

class Symbol;

// One graded standard of a symbol, kept in memory only.
class SymbolGrade
{
public:
    SymbolGrade() = default;
    virtual ~SymbolGrade() = default;

    // Back-pointer to the owning symbol; never owned.
    void setSymbol(Symbol *owner) { symbol = owner; }

    QString symbolId;
    QString grade;
    QString valueGrade;
    QString standard;
    Symbol *symbol = nullptr;
};
