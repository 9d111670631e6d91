#pragma once

#include "engine/vat_rate.h"

#include <QList>
#include <QSettings>
#include <QString>
#include <QStringList>

#include <memory>

namespace vertix {

// The book (its place in the books' list) and the VAT rate an estimate is priced with.
struct PricingChoice {
    int book = 0;
    VatRate rate = VatRate::Percent18;

    friend bool operator==(const PricingChoice&, const PricingChoice&) = default;
};

// The choice is kept between runs in the user's settings file, organisation and application
// "Vertix", INI format (on Linux ~/.config/Vertix/Vertix.ini): the book by its name, the rate
// by its percent. Only a regular file of that name is read or written; anything else there (a
// FIFO, a device, a folder) leaves the defaults in force and is not touched.
inline constexpr const char* kSettingsOrganisation = "Vertix";
inline constexpr const char* kSettingsApplication = "Vertix";

// The user's settings file, or none when something other than a regular file has its name: a
// FIFO there would hold the start-up until something writes into it, a device could be read for
// ever. A missing file is a fresh install. Every remembered setting goes through this.
std::unique_ptr<QSettings> userSettings();

// The last choice remembered; a fresh install, or a book or rate this program does not know,
// gives the first book and 18 %.
PricingChoice rememberedPricingChoice(const QStringList& bookNames);
void rememberPricingChoice(const PricingChoice& choice, const QStringList& bookNames);

// The switches of the "Расчёт" menu, kept in the same settings file; both off on a fresh
// install.
struct MethodChoice {
    bool chooseRowByQuantity = false;
    bool extrapolate = false;

    friend bool operator==(const MethodChoice&, const MethodChoice&) = default;
};
MethodChoice rememberedMethodChoice();
void rememberMethodChoice(const MethodChoice& choice);

// The complexity coefficients the user has named so far, as "name", value pairs, to pick from
// again; in the order first used.
struct NamedCoefficient {
    QString name;
    double value = 1.0;

    friend bool operator==(const NamedCoefficient&, const NamedCoefficient&) = default;
};
QList<NamedCoefficient> rememberedCoefficients();
void rememberCoefficients(const QList<NamedCoefficient>& coefficients);

} // namespace vertix
