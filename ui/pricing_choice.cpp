#include "ui/pricing_choice.h"

#include <QSettings>

namespace vertix {

namespace {

const QString kBookKey = QStringLiteral("pricing/book");
const QString kVatKey = QStringLiteral("pricing/vat");
const QString kRowByQuantityKey = QStringLiteral("pricing/rowByQuantity");
const QString kExtrapolateKey = QStringLiteral("pricing/extrapolate");
const QString kCoefficientsKey = QStringLiteral("pricing/complexity");
const QString kNameKey = QStringLiteral("name");
const QString kValueKey = QStringLiteral("value");

QSettings userSettings() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope,
                     QString::fromLatin1(kSettingsOrganisation),
                     QString::fromLatin1(kSettingsApplication));
}

} // namespace

PricingChoice rememberedPricingChoice(const QStringList& bookNames) {
    const QSettings settings = userSettings();
    PricingChoice choice;
    const qsizetype book = bookNames.indexOf(settings.value(kBookKey).toString());
    if (book > 0)
        choice.book = static_cast<int>(book);
    bool isNumber = false;
    const int percent = settings.value(kVatKey).toInt(&isNumber);
    for (VatRate rate : kVatRates)
        if (isNumber && vatPercent(rate) == percent)
            choice.rate = rate;
    return choice;
}

void rememberPricingChoice(const PricingChoice& choice, const QStringList& bookNames) {
    QSettings settings = userSettings();
    if (choice.book >= 0 && choice.book < bookNames.size())
        settings.setValue(kBookKey, bookNames.at(choice.book));
    settings.setValue(kVatKey, vatPercent(choice.rate));
}

MethodChoice rememberedMethodChoice() {
    const QSettings settings = userSettings();
    return {settings.value(kRowByQuantityKey, false).toBool(),
            settings.value(kExtrapolateKey, false).toBool()};
}

void rememberMethodChoice(const MethodChoice& choice) {
    QSettings settings = userSettings();
    settings.setValue(kRowByQuantityKey, choice.chooseRowByQuantity);
    settings.setValue(kExtrapolateKey, choice.extrapolate);
}

QList<NamedCoefficient> rememberedCoefficients() {
    QSettings settings = userSettings();
    QList<NamedCoefficient> coefficients;
    const int count = settings.beginReadArray(kCoefficientsKey);
    for (int i = 0; i < count; ++i) {
        settings.setArrayIndex(i);
        bool isNumber = false;
        const double value = settings.value(kValueKey).toDouble(&isNumber);
        const QString name = settings.value(kNameKey).toString();
        if (isNumber && value > 0 && !name.isEmpty())
            coefficients.append({name, value});
    }
    settings.endArray();
    return coefficients;
}

void rememberCoefficients(const QList<NamedCoefficient>& coefficients) {
    QSettings settings = userSettings();
    settings.beginWriteArray(kCoefficientsKey, static_cast<int>(coefficients.size()));
    for (int i = 0; i < coefficients.size(); ++i) {
        settings.setArrayIndex(i);
        settings.setValue(kNameKey, coefficients.at(i).name);
        settings.setValue(kValueKey, coefficients.at(i).value);
    }
    settings.endArray();
}

} // namespace vertix
