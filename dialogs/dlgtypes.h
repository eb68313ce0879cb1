#pragma once

#include <QStringView>
#include <QtGlobal>

#include <array>
#include <initializer_list>

// Dialog kinds: each chooses the icon and the default caption.
enum TUbrixDlgType : quint8 {
    mtWarning,
    mtError,
    mtInformation,
    mtConfirmation,
    mtCustom,
};
inline constexpr int DlgTypeCount = 5;

// Button kinds, in the order in which a dialog lays out its buttons.
enum TUbrixDlgBtn : quint8 {
    mbYes,
    mbNo,
    mbOK,
    mbCancel,
    mbAbort,
    mbRetry,
    mbIgnore,
    mbAll,
    mbNoToAll,
    mbYesToAll,
    mbHelp,
    mbB1,
    mbB2,
    mbB3,
    mbB4,
    mbB5,
};
inline constexpr int DlgBtnCount = 16;

// A set of button kinds in 16 bits: the bit of weight 2^n is the kind of value n.
class TUbrixDlgButtons final
{
public:
    constexpr TUbrixDlgButtons() = default;
    constexpr TUbrixDlgButtons(std::initializer_list<TUbrixDlgBtn> kinds)
    {
        for (TUbrixDlgBtn b : kinds)
            m_bits |= bit(b);
    }
    static constexpr TUbrixDlgButtons fromBits(quint16 bits)
    {
        TUbrixDlgButtons set;
        set.m_bits = bits;
        return set;
    }

    constexpr quint16 bits() const { return m_bits; }
    constexpr bool contains(TUbrixDlgBtn b) const { return (m_bits & bit(b)) != 0; }
    constexpr bool isEmpty() const { return m_bits == 0; }
    constexpr int count() const
    {
        int n = 0;
        for (quint16 v = m_bits; v != 0; v &= quint16(v - 1))
            ++n;
        return n;
    }
    constexpr bool operator==(const TUbrixDlgButtons &) const = default;

private:
    static constexpr quint16 bit(TUbrixDlgBtn b) { return quint16(1u << b); }
    quint16 m_bits = 0;
};

// Modal results: the standard ones and those of the five custom buttons.
inline constexpr int mrNone = 0;
inline constexpr int mrOk = 1;
inline constexpr int mrCancel = 2;
inline constexpr int mrAbort = 3;
inline constexpr int mrRetry = 4;
inline constexpr int mrIgnore = 5;
inline constexpr int mrYes = 6;
inline constexpr int mrNo = 7;
inline constexpr int mrAll = 12;
inline constexpr int mrNoToAll = 13;
inline constexpr int mrYesToAll = 14;
inline constexpr int mrB1 = 100;
inline constexpr int mrB2 = 101;
inline constexpr int mrB3 = 102;
inline constexpr int mrB4 = 103;
inline constexpr int mrB5 = 104;

// The icon of a kind; the window side maps it to the style's message-box icon.
enum class TDlgIcon : quint8 { None, Warning, Error, Information, Question };

// Per kind: its caption (mtCustom has none: the application's title is used)
// and its icon.
inline constexpr std::array<QStringView, DlgTypeCount> Captions = {
    u"Upozornění", u"Chyba", u"Informace", u"Potvrzení", u"",
};
inline constexpr std::array<TDlgIcon, DlgTypeCount> IconIDs = {
    TDlgIcon::Warning, TDlgIcon::Error, TDlgIcon::Information, TDlgIcon::Question, TDlgIcon::None,
};

// Per button kind: the button's object name, its caption ('&' marks the
// access key) and the modal result it ends the dialog with (0: it does not).
inline constexpr std::array<QStringView, DlgBtnCount> ButtonNames = {
    u"Yes", u"No", u"OK", u"Cancel", u"Abort", u"Retry", u"Ignore", u"All",
    u"NoToAll", u"YesToAll", u"Help", u"B1", u"B2", u"B3", u"B4", u"B5",
};
inline constexpr std::array<QStringView, DlgBtnCount> ButtonCaptions = {
    u"&Ano", u"&Ne", u"OK", u"Storno", u"&Přerušit", u"&Opakovat", u"&Ignorovat", u"&Vše",
    u"N&e pro vše", u"Ano pro &vše", u"Ná&pověda", u"B1", u"B2", u"B3", u"B4", u"B5",
};
inline constexpr std::array<int, DlgBtnCount> ModalResults = {
    mrYes, mrNo, mrOk, mrCancel, mrAbort, mrRetry, mrIgnore, mrAll,
    mrNoToAll, mrYesToAll, mrNone, mrB1, mrB2, mrB3, mrB4, mrB5,
};
