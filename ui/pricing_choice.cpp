/*
 * Keeps the book, VAT rate, method switches and named complexity coefficients between runs in one
 * INI file. Every read and write opens that file afresh through userSettings. When there is none,
 * readers give defaults and writers do nothing. Values are checked as they are read back, so
 * unknown or malformed entries fall back to defaults or are dropped.
 */
#include "ui/pricing_choice.h"

#include <QFileInfo>
#include <QSettings>

#include <memory>

namespace vertix {

namespace {

// The coefficients form an INI array under kCoefficientsKey, and each of its entries holds
// kNameKey and kValueKey.
const QString kBookKey = QStringLiteral("pricing/book");
const QString kVatKey = QStringLiteral("pricing/vat");
const QString kRowByQuantityKey = QStringLiteral("pricing/rowByQuantity");
const QString kExtrapolateKey = QStringLiteral("pricing/extrapolate");
const QString kCoefficientsKey = QStringLiteral("pricing/complexity");
const QString kNameKey = QStringLiteral("name");
const QString kValueKey = QStringLiteral("value");

// The user's settings file where QSettings puts it (a folder given by QSettings::setPath
// included). QSettings reads its files as it is made, so the name is taken from one made for
// an organisation that has no files.
QString settingsFile() {
    const QSettings probe(QSettings::IniFormat, QSettings::UserScope,
                          QStringLiteral("Vertix settings folder"), QStringLiteral("Vertix"));
    // An IniFormat user file lies at base/organisation/application.ini, so two path() steps leave
    // base, to which Vertix/Vertix.ini is then added.
    const QString base = QFileInfo(QFileInfo(probe.fileName()).path()).path();
    return base + QLatin1Char('/') + QLatin1String(kSettingsOrganisation) + QLatin1Char('/') +
           QLatin1String(kSettingsApplication) + QStringLiteral(".ini");
}

} // namespace

std::unique_ptr<QSettings> userSettings() {
    const QString file = settingsFile();
    const QFileInfo info(file);
    // A missing file passes and is created on the first write; only an existing entry that is not
    // a regular file is refused.
    if (info.exists() && !info.isFile())
        return nullptr;
    return std::make_unique<QSettings>(file, QSettings::IniFormat);
}

PricingChoice rememberedPricingChoice(const QStringList& bookNames) {
    PricingChoice choice;
    const std::unique_ptr<QSettings> settings = userSettings();
    if (!settings)
        return choice;
    // indexOf gives -1 for an unknown name and index 0 is already the default, so only a later
    // book is copied.
    const qsizetype book = bookNames.indexOf(settings->value(kBookKey).toString());
    if (book > 0)
        choice.book = static_cast<int>(book);
    bool isNumber = false;
    const int percent = settings->value(kVatKey).toInt(&isNumber);
    // A value that is not a number, or a percent that no known rate has, leaves the 18 % default.
    for (VatRate rate : kVatRates)
        if (isNumber && vatPercent(rate) == percent)
            choice.rate = rate;
    return choice;
}

void rememberPricingChoice(const PricingChoice& choice, const QStringList& bookNames) {
    const std::unique_ptr<QSettings> settings = userSettings();
    if (!settings)
        return;
    // An index outside the list leaves the stored book as it was, but the rate is still written.
    if (choice.book >= 0 && choice.book < bookNames.size())
        settings->setValue(kBookKey, bookNames.at(choice.book));
    settings->setValue(kVatKey, vatPercent(choice.rate));
}

MethodChoice rememberedMethodChoice() {
    const std::unique_ptr<QSettings> settings = userSettings();
    if (!settings)
        return {};
    return {settings->value(kRowByQuantityKey, false).toBool(),
            settings->value(kExtrapolateKey, false).toBool()};
}

void rememberMethodChoice(const MethodChoice& choice) {
    const std::unique_ptr<QSettings> settings = userSettings();
    if (!settings)
        return;
    settings->setValue(kRowByQuantityKey, choice.chooseRowByQuantity);
    settings->setValue(kExtrapolateKey, choice.extrapolate);
}

QList<NamedCoefficient> rememberedCoefficients() {
    QList<NamedCoefficient> coefficients;
    const std::unique_ptr<QSettings> settings = userSettings();
    if (!settings)
        return coefficients;
    // Gives 0 when no array was stored, so nothing is read.
    const int count = settings->beginReadArray(kCoefficientsKey);
    for (int i = 0; i < count; ++i) {
        settings->setArrayIndex(i);
        bool isNumber = false;
        const double value = settings->value(kValueKey).toDouble(&isNumber);
        const QString name = settings->value(kNameKey).toString();
        // An entry such as value "abc", value -2 or an empty name is skipped, and the rest keep
        // their order.
        if (isNumber && value > 0 && !name.isEmpty())
            coefficients.append({name, value});
    }
    settings->endArray();
    return coefficients;
}

void rememberCoefficients(const QList<NamedCoefficient>& coefficients) {
    const std::unique_ptr<QSettings> settings = userSettings();
    if (!settings)
        return;
    // The new size replaces the stored count, so a shorter list reads back at its own length.
    settings->beginWriteArray(kCoefficientsKey, static_cast<int>(coefficients.size()));
    for (int i = 0; i < coefficients.size(); ++i) {
        settings->setArrayIndex(i);
        settings->setValue(kNameKey, coefficients.at(i).name);
        settings->setValue(kValueKey, coefficients.at(i).value);
    }
    settings->endArray();
}

} // namespace vertix
