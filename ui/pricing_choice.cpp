#include "ui/pricing_choice.h"

#include <QSettings>

namespace vertix {

namespace {

const QString kBookKey = QStringLiteral("pricing/book");
const QString kVatKey = QStringLiteral("pricing/vat");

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

} // namespace vertix
