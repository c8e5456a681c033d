/*
 * Fills the views of a television card from a view model, one aspect per method, and reads the
 * model afresh on each call. The methods share no state beyond the card's parts and the two label
 * colours that configureLabels stores, so a card picks the steps and their order. A required part
 * that is absent is reported through cardPart and ends its step early. Image loading is the one
 * step that finishes later: its completion finds the card again through a weak pointer and then
 * sets up the picture's layer.
 */
#include "shared/Components/CardView/JEXCardViewTVProtocol.h"

#include <string>

#include "core/Misuse.h"
#include "shared/Components/CardView/JEXNowNextCardDataSource.h"
#include "shared/Extensions/AppFonts.h"
#include "shared/Extensions/ImageLoading.h"
#include "shared/Extensions/UIColorExtensions.h"

namespace orvio {

namespace {

/// The view, or a reported misuse (none) when the card lacks it.
template <class T>
T* cardPart(const std::shared_ptr<T>& part, const char* name) {
    // The null pointer is still handed back after the report, so callers must test the result
    // before using it.
    if (!part) core::misuse(std::string("a card view has no ") + name);
    return part.get();
}

/// Text, style and colour of one text line, its marquee while focused and its alignment when given.
void applyCardTextItem(design::VELTextStyledLabel& label, const TextStyleItem& item,
                       const std::optional<ui::TextAlignment>& alignment) {
    orvioText(label, item);
    label.setMarqueeEnabled(true);
    // Without a given alignment the label keeps whichever one it has.
    if (alignment) label.setTextAlignment(*alignment);
}

}  // namespace

void JEXCardViewTVProtocol::configureLabels(const JEXCardViewDataSource& dataSource) {
    auto* title = cardPart(titleLabel(), "title label");
    auto* subtitle = cardPart(subtitleLabel(), "subtitle label");
    // Both labels are checked before either is touched, so a card lacking one of them changes
    // neither.
    if (!title || !subtitle) return;

    if (const auto item = dataSource.primaryTextStyleItem()) {
        applyCardTextItem(*title, *item, dataSource.primaryTextAlignment());
        title->setOpaque(true);
        title->setBackgroundColor(dataSource.backgroundColor());
        setTitleLabelColor(item->color);
    } else {
        title->setText(std::nullopt);
    }
    // The label itself is asked, so one line serves both branches above.
    title->setHidden(!title->text());

    // For a model of another type the cast gives null and the subtitle is filled as usual. The
    // return comes before the subtitle's text is touched, so only its visibility changes here.
    if (const auto* live = dynamic_cast<const JEXNowNextCardDataSource*>(&dataSource);
        live && !live->shouldHideNowNext()) {
        subtitle->setHidden(true);
        return;
    }
    if (const auto item = dataSource.secondaryTextStyleItem()) {
        applyCardTextItem(*subtitle, *item, dataSource.secondaryTextAlignment());
        setSubtitleLabelColor(item->color);
    } else {
        subtitle->setText(std::nullopt);
    }
    // This also brings back a subtitle that an earlier pass hid in favour of the programme on air.
    subtitle->setHidden(!subtitle->text());
}

void JEXCardViewTVProtocol::configureRichMediaOverlay(const JEXCardViewDataSource& dataSource,
                                                      std::optional<bool> clearBackground) {
    auto* overlay = cardPart(richMediaOverlayView(), "rich media overlay");
    if (!overlay) return;
    overlay->setType(dataSource.richMediaOverlayType());
    if (clearBackground) overlay->setClearBackground(*clearBackground);
}

void JEXCardViewTVProtocol::configureStatus(const JEXCardViewDataSource& dataSource) {
    auto container = statusContainer();
    auto* label = cardPart(statusLabel(), "status label");
    auto* icon = cardPart(statusIcon(), "status icon");
    auto constraint = statusLabelConstraint();
    if (!cardPart(container, "status container") || !label || !icon || !cardPart(constraint, "status constraint"))
        return;

    // The badge counts as hidden until a titled status proves otherwise, and the old text is
    // dropped first, so no earlier status survives in the label.
    bool hidden = true;
    label->setText(std::nullopt);
    // A status without a title (the catalogue sends an empty title for "no status") has nothing to show: no empty
    // box hangs over the card.
    if (const auto status = dataSource.statusItem(); status && !status->title().empty()) {
        orvioText(*label, status->textStyle());
        container->setBackgroundColor(status->backgroundColor());
        if (const auto asset = status->icon()) {
            icon->setImage(asset->image());
            icon->setTintColor(ui::Color::black());
            icon->setHidden(false);
            // In the carousel card the icon starts at 10 and is 24 wide, so it ends at 34, and 42
            // leaves a gap of 8 before the text.
            constraint->setConstant(42);
        } else {
            icon->setImage(std::nullopt);
            icon->setHidden(true);
            constraint->setConstant(8);
        }
        hidden = false;
    }
    container->setHidden(hidden);
}

void JEXCardViewTVProtocol::configureImage(const std::shared_ptr<const JEXCardViewDataSource>& dataSource) {
    auto* image = cardPart(imageView(), "image view");
    if (!image || !dataSource) return;
    const auto path = dataSource->imagePath();
    if (!path) {
        // The load is cancelled before the picture is removed, because one finishing afterwards
        // could put the old picture back.
        cancelImageLoad(*image);
        image->setImage(std::nullopt);
        return;
    }
    if (const auto mode = dataSource->imageContentMode()) image->setContentMode(*mode);
    image->setAdjustsImageWhenAncestorFocused(true);

    std::weak_ptr<ui::Object> weakCard = cardView().weak_from_this();
    // The callback holds the model strongly, as it reads corner radius and background only when
    // the load ends, but the card weakly, so a slow load does not keep a discarded card alive.
    loadImagePath(*image, *path, std::nullopt, false, [weakCard, dataSource](const ImageResult& result) {
        double radius = 0;
        bool clips = false;
        if (result) {
            if (const auto corner = dataSource->imageCornerRadius()) {
                radius = *corner;
                clips = true;
            }
        }
        const auto card = weakCard.lock();
        // The cast crosses from the toolkit object to this interface. It also yields null for a
        // card that is already gone, so the single test below covers both cases.
        auto* tvCard = dynamic_cast<JEXCardViewTVProtocol*>(card.get());
        if (!tvCard) return;
        const auto picture = tvCard->imageView();
        if (!picture) return;
        if (const auto background = dataSource->imageBackgroundColor()) picture->layer().setBackgroundColor(background);
        // Radius and clipping are written after a failure too, as 0 and false, so a rounding set
        // for an earlier picture does not linger.
        picture->layer().setCornerRadius(radius);
        picture->layer().setMasksToBounds(clips);
    });
}

void JEXCardViewTVProtocol::configureProgress(const JEXCardViewDataSource& dataSource) {
    const auto bar = progressBar();
    // A missing bar is a normal case here, so it is not reported as the other parts are.
    if (!bar) return;
    if (const auto progress = dataSource.progressPercentage()) {
        bar->setProgress(*progress);
        bar->setTrackTintColor(ui::Color::clear());
        bar->setProgressTintColor(orvioOrvioAccent());
        bar->setIsAccessibilityElement(false);
        bar->setHidden(false);
    } else {
        bar->setHidden(true);
    }
}

void JEXCardViewTVProtocol::configureAccessibility(const JEXCardViewDataSource& dataSource) {
    if (const auto text = dataSource.preferredAccessibilityText()) {
        cardView().setIsAccessibilityElement(true);
        cardView().setAccessibilityLabel(*text);
    }
}

}  // namespace orvio
