/*
 * Builds the in-player panel that offers the other videos of a playlist, and turns a chosen card
 * into a link. The view model orders the playlist around the playing video, caches that order, and
 * answers each per-card question by index into it. The controller builds its views once when it
 * loads, then the collection view asks it for counts, cells and sizes, which it passes on to the
 * view model. A selection runs the other way: index, link, analytics event, then the subject that
 * subscribers listen to. Since all indexes refer to the one cached list, replacing that list while
 * cards are showing would make them disagree.
 */
#include "tvOS/Screens/Player/NowNextContent/Playlist/JEXPlayerInfoPlaylistViewController.h"

#include <any>
#include <map>

#include "shared/Analytics/AppAnalyticsEmitterExtensions.h"
#include "shared/Analytics/UnstructuredEventContextConstants.h"
#include "shared/Config/JEXConfig.h"
#include "shared/Extensions/AppFonts.h"
#include "shared/Extensions/ImagePathResizing.h"
#include "shared/Extensions/UIColorExtensions.h"
#include "shared/Extensions/UIImageHelpers.h"
#include "shared/Routing/LinkQuery.h"
#include "tvOS/Screens/Player/NowNextContent/Playlist/JEXUpNextEpisodeCell.h"
#include "ui/toolkit/ConstraintMaker.h"
#include "ui/toolkit/ContentViews.h"

namespace orvio {

// MARK: The model

const std::vector<restkit::Video>& JEXPlayerInfoPlaylistViewModel::episodes() {
    // An empty list also counts as cached, because the optional then holds a value, so a playlist
    // with just the playing video is worked out once. A list given through `setEpisodes` is
    // returned from here as it stands, with no reordering.
    if (episodes_) return *episodes_;
    const auto items = playerViewModel_->playlistItems();
    const auto& playingId = playerViewModel_->model().fields().videoId;
    std::vector<restkit::Video> list;
    // The size serves as the "not found" mark, since no valid index can equal it.
    std::size_t found = items.size();
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Ids are compared as they are, so a playing video without an id matches the first item
        // without one. The search stops at the first match: with {a, b, a} and a playing, the
        // later a stays in the rail.
        if (items[i].fields().videoId == playingId) {
            found = i;
            break;
        }
    }
    // Also taken for an empty playlist, where both sides are 0 and the result is an empty list.
    if (found == items.size()) {
        list = items;
    } else {
        // The tail goes in first, then the head, and the playing item falls between the two
        // ranges. With {A, B, C, D} and C playing, found is 2: the first insert adds D, the second
        // adds A and B. When the last item is playing, the first range is empty.
        list.insert(list.end(), items.begin() + static_cast<std::ptrdiff_t>(found) + 1, items.end());
        list.insert(list.end(), items.begin(), items.begin() + static_cast<std::ptrdiff_t>(found));
    }
    episodes_ = std::move(list);
    return *episodes_;
}

// Bounds check shared by the per-episode getters, so a bad index gives them "no value" instead of
// a read past the end. The pointer leads into the cached list and is good only until `setEpisodes`
// replaces it.
const restkit::Video* JEXPlayerInfoPlaylistViewModel::episodeAt(int index) {
    const auto& list = episodes();
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return nullptr;
    return &list[static_cast<std::size_t>(index)];
}

// Gives no image when the named asset cannot be found; otherwise the asset goes through
// `roundImage` on each call, as the result is not kept.
std::optional<ui::Image> JEXPlayerInfoPlaylistViewModel::playlistTileImage() const {
    auto tile = ui::Image::named(kTileImageName);
    if (!tile) return std::nullopt;
    return roundImage(*tile);
}

// Picks the episode's thumbnail by name and asks for it at the card's width, cut to a whole
// number.
std::optional<std::string> JEXPlayerInfoPlaylistViewModel::getEpisodeImagePath(int index) {
    const auto* episode = episodeAt(index);
    if (!episode || !episode->fields().images) return std::nullopt;
    for (const auto& image : *episode->fields().images) {
        if (image.name != kThumbnailImageName) continue;
        // The first image with the right name decides: if it has no URL the search ends here, even
        // when a later one of the same name has one.
        if (!image.url) return std::nullopt;
        return resizedImagePath(*image.url, static_cast<std::int64_t>(JEXConfig::railPlaylistCustomInfoCardSize.width));
    }
    return std::nullopt;
}

std::optional<std::string> JEXPlayerInfoPlaylistViewModel::getShowTitle(int index) {
    const auto* episode = episodeAt(index);
    return episode ? episode->fields().showTitle : std::nullopt;
}

std::optional<std::string> JEXPlayerInfoPlaylistViewModel::getEpisodeTitle(int index) {
    const auto* episode = episodeAt(index);
    return episode ? episode->fields().title : std::nullopt;
}

// Needs both a deep link and a playlist id; a missing channel or referrer merely leaves that part
// out. `didSelectItemAt` treats an empty result as "do nothing".
std::optional<JEXLink> JEXPlayerInfoPlaylistViewModel::getEpisodeLink(int index) {
    const auto* episode = episodeAt(index);
    if (!episode || !episode->fields().deeplinkHref) return std::nullopt;
    auto playlistId = playerViewModel_->playlistId();
    if (!playlistId) return std::nullopt;
    // Built with the one link helper, so ids that hold "&", "=" or spaces cannot change the query.
    LinkQueryItems items{{"playlist", *playlistId}};
    // Appended after the playlist item, which fixes the order of the query:
    // /video/D?playlist=pl-1&channelid=x.
    if (auto channel = playerViewModel_->channelId()) items.emplace_back(JEXConfig::channelIDParam, *channel);
    // Stays an empty `std::any` when there is no referrer, so a reader of the link must check for
    // a value before casting.
    std::any userInfo;
    if (playerViewModel_->linkReferrer()) userInfo = *playerViewModel_->linkReferrer();
    return JEXLink::withUserInfo(appendingLinkQuery(*episode->fields().deeplinkHref, items), std::move(userInfo));
}

std::string JEXPlayerInfoPlaylistViewModel::getEpisodeA11yText(int index) {
    auto title = getEpisodeTitle(index);
    auto show = getShowTitle(index);
    if (!title || !show) return "";
    return *title + " from " + *show;
}

// MARK: The panel

JEXPlayerInfoPlaylistViewController::JEXPlayerInfoPlaylistViewController(
    std::shared_ptr<JEXPlayerInfoPlaylistViewModel> viewModel,
    std::shared_ptr<const JEXPlaylistImageLoaderProtocol> imageLoader,
    std::shared_ptr<const JEXConfigProvider> jexConfig, analytics::AnalyticsEmitter emitter)
    : viewModel_(std::move(viewModel)),
      imageLoader_(imageLoader ? std::move(imageLoader) : std::make_shared<JEXDefaultPlaylistImageLoader>()),
      jexConfig_(jexConfig ? std::move(jexConfig) : std::shared_ptr<const JEXConfigProvider>(JEXConfig::shared())),
      emitter_(std::move(emitter)) {}

void JEXPlayerInfoPlaylistViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    configureUI();
}

// The order matters: the blur goes in first so that it lies behind the rest, and the rail is
// pinned to the right edge of the info container, which must exist by then.
void JEXPlayerInfoPlaylistViewController::configureUI() {
    configureCommonUI();
    configureInfoContainerView();
    configureUpNextContainerView();
}

void JEXPlayerInfoPlaylistViewController::configureCommonUI() {
    setTitle(viewModel_->controllerTitle());
    auto root = view();
    root->layer().setCornerRadius(27);
    // The blur fills the root's whole rectangle, so without clipping its square corners would show
    // outside the rounded ones.
    root->setClipsToBounds(true);
    auto blur = ui::make<ui::VisualEffectView>(ui::BlurEffectStyle::dark);
    blur->setFrame(root->bounds());
    // The panel may get its final size after loading; the mask lets the blur follow the root's
    // bounds instead of keeping the size copied above.
    blur->setAutoresizingMask(ui::Autoresizing::flexibleWidth | ui::Autoresizing::flexibleHeight);
    root->addSubview(blur);
}

// Creates the container in both presentations, because the rail hangs on its right edge. With
// `upNext` its width is 0 and the rail starts at the panel's left edge.
void JEXPlayerInfoPlaylistViewController::configureInfoContainerView() {
    infoContainerView_ = ui::make<ui::View>();
    view()->addSubview(infoContainerView_);
    const double width = viewModel_->infoContainerWidth();
    ui::constraints::make(*infoContainerView_, [width](ui::constraints::ConstraintMaker& m) {
        m.top().equalToSuperview();
        m.left().equalToSuperview();
        m.bottom().equalToSuperview();
        m.width().equalTo(width);
    });
    // Past this point the tile, stack and labels are created, so in the `upNext` presentation
    // their accessors return null.
    if (viewModel_->tabType() != CustomInfoTabType::upNextInfoCombined) return;

    playlistTileImageView_ = ui::make<ui::ImageView>(viewModel_->playlistTileImage());
    infoContainerView_->addSubview(playlistTileImageView_);
    ui::constraints::make(*playlistTileImageView_, [](ui::constraints::ConstraintMaker& m) {
        m.left().equalToSuperview().offset(52);
        m.centerY().equalToSuperview();
        m.width().equalTo(180.0);
        m.height().equalTo(180.0);
    });

    playlistInfoStackView_ = ui::make<ui::StackView>();
    playlistInfoStackView_->setAxis(ui::LayoutAxis::vertical);
    playlistInfoStackView_->setDistribution(ui::StackView::Distribution::fill);
    infoContainerView_->addSubview(playlistInfoStackView_);
    // The text column starts at 52 + 180 + 34 = 266 and runs to the container's right edge at 725,
    // which leaves 459 points for the title to wrap in.
    ui::constraints::make(*playlistInfoStackView_, [this](ui::constraints::ConstraintMaker& m) {
        m.left().equalTo(playlistTileImageView_->rightAnchor()).offset(34);
        m.right().equalToSuperview();
        m.centerY().equalToSuperview();
        m.height().equalTo(146.0);
    });

    auto topSpacer = ui::make<ui::View>();
    auto middleSpacer = ui::make<ui::View>();
    auto bottomSpacer = ui::make<ui::View>();
    playlistTitleLabel_ = ui::make<design::VELTextStyledLabel>();
    playlistTitleLabel_->setNumberOfLines(3);
    playlistTitleLabel_->setIsAccessibilityElement(true);
    playlistTitleLabel_->setAccessibilityTraits(ui::AccessibilityTraits::header);
    playlistDurationLabel_ = ui::make<design::VELTextStyledLabel>();
    playlistDurationLabel_->setNumberOfLines(1);
    playlistDurationLabel_->setIsAccessibilityElement(true);
    playlistDurationLabel_->setAccessibilityTraits(ui::AccessibilityTraits::header);
    for (const auto& v : std::vector<std::shared_ptr<ui::View>>{topSpacer, playlistTitleLabel_, middleSpacer,
                                                                playlistDurationLabel_, bottomSpacer})
        playlistInfoStackView_->addArrangedSubview(v);
    ui::constraints::make(*middleSpacer, [](ui::constraints::ConstraintMaker& m) { m.height().equalTo(12.0); });
    // Equal outer spacers centre the text in the 146-point stack. If title and duration take 90
    // points together, 146 - 90 - 12 leaves 44, so each spacer gets 22. Both spacers are already
    // in the stack when this ties them together.
    ui::constraints::make(*topSpacer,
                          [&bottomSpacer](ui::constraints::ConstraintMaker& m) { m.height().equalTo(bottomSpacer); });

    if (auto title = viewModel_->playlistTitle()) {
        orvioText(*playlistTitleLabel_, TextStyleItem{*title, design::VELTextStyleName::headlineSmall, orvioWhite()});
    } else {
        playlistTitleLabel_->setHidden(true);
    }
    if (auto duration = viewModel_->duration()) {
        orvioText(*playlistDurationLabel_, TextStyleItem{*duration, design::VELTextStyleName::bodySmall, orvioWhite()});
    } else {
        playlistDurationLabel_->setHidden(true);
    }
    // Lists what a screen reader visits, title before duration; the tile is left out.
    infoContainerView_->setAccessibilityElements(
        std::vector<std::shared_ptr<ui::View>>{playlistTitleLabel_, playlistDurationLabel_});
}

void JEXPlayerInfoPlaylistViewController::configureUpNextContainerView() {
    upNextContainerView_ = ui::make<ui::View>();
    view()->addSubview(upNextContainerView_);
    ui::constraints::make(*upNextContainerView_, [this](ui::constraints::ConstraintMaker& m) {
        m.top().equalToSuperview();
        m.right().equalToSuperview();
        m.bottom().equalToSuperview();
        m.left().equalTo(infoContainerView_->rightAnchor());
    });
    auto layout = std::make_shared<ui::CollectionViewFlowLayout>();
    layout->setScrollDirection(ui::ScrollDirection::horizontal);
    // Gap between neighbouring cards: with a left inset of 32 and cards 241 wide, the second card
    // starts at 32 + 241 + 30 = 303.
    layout->setMinimumLineSpacing(30);
    layout->setSectionInset({});
    upNextCollectionView_ = ui::make<ui::CollectionView>(ui::Rect{}, layout);
    upNextContainerView_->addSubview(upNextCollectionView_);
    ui::constraints::make(*upNextCollectionView_,
                          [](ui::constraints::ConstraintMaker& m) { m.edges().equalToSuperview(); });
    // The controller owns the collection view, so the delegate and data source are handed over as
    // weak pointers; strong ones would form a cycle that keeps both alive.
    auto self = this->self<JEXPlayerInfoPlaylistViewController>();
    upNextCollectionView_->setDelegate(std::weak_ptr<ui::CollectionViewDelegate>(self));
    upNextCollectionView_->setDataSource(std::weak_ptr<ui::CollectionViewDataSource>(self));
    upNextCollectionView_->setContentInsetAdjustmentBehavior(ui::ContentInsetAdjustmentBehavior::never);
    // `cellForItemAt` dequeues with this same identifier and casts to this same cell type, so the
    // three have to change together.
    upNextCollectionView_->registerCell([] { return ui::make<JEXUpNextEpisodeCell>(); },
                                        JEXUpNextEpisodeCell::reuseIdentifier);
}

int JEXPlayerInfoPlaylistViewController::numberOfItemsInSection(ui::CollectionView&, int) {
    return static_cast<int>(viewModel_->episodes().size());
}

// Fills each field on every call, including with empty values, so that a reused cell does not keep
// another episode's text.
std::shared_ptr<ui::CollectionViewCell> JEXPlayerInfoPlaylistViewController::cellForItemAt(ui::CollectionView& view,
                                                                                           ui::IndexPath indexPath) {
    auto cell = std::dynamic_pointer_cast<JEXUpNextEpisodeCell>(
        view.dequeueCell(JEXUpNextEpisodeCell::reuseIdentifier, indexPath));
    const int k = indexPath.item;
    cell->setEpisodeImage(*imageLoader_, viewModel_->getEpisodeImagePath(k));
    cell->setShowTitle(viewModel_->getShowTitle(k));
    cell->setEpisodeTitle(viewModel_->getEpisodeTitle(k));
    cell->setA11yLabel(viewModel_->getEpisodeA11yText(k));
    return cell;
}

std::optional<ui::Size> JEXPlayerInfoPlaylistViewController::sizeForItemAt(ui::CollectionView&,
                                                                           ui::CollectionViewLayout&, ui::IndexPath) {
    return ui::Size{241, 200};
}

// Top 38 and left 32 place the first card at (32, 38). In height, 38 + 200 + 32 = 270 fits the
// 320-point panel that the tests use.
std::optional<ui::EdgeInsets> JEXPlayerInfoPlaylistViewController::insetForSectionAt(ui::CollectionView&,
                                                                                     ui::CollectionViewLayout&, int) {
    return ui::EdgeInsets{38, 32, 32, 32};
}

// The link is worked out first, so a card that leads nowhere reports no tap. The event goes out
// before the link, ahead of whatever subscribers do in response to it.
void JEXPlayerInfoPlaylistViewController::didSelectItemAt(ui::CollectionView&, ui::IndexPath indexPath) {
    auto link = viewModel_->getEpisodeLink(indexPath.item);
    if (!link) return;
    emitUnstructuredEventOnEpisodeTap();
    upNextEpisodeSelectionSubject_.send(*link);
}

// Passes the configuration along with the event, so the helper decides whether anything is
// emitted; the selection itself does not depend on the outcome.
void JEXPlayerInfoPlaylistViewController::emitUnstructuredEventOnEpisodeTap() {
    using namespace UnstructuredEventContextConstants;  // NOLINT(google-build-using-namespace): function scope
    const std::map<std::string, std::string> dimensions{
        {std::string(core::toRaw(ParametersKeys::EpisodeTapped)), "true"}};
    emitUnstructuredEventIfEnabled(emitter_, *jexConfig_, std::string(core::toRaw(EventAction::UpNextEpisodeTapped)),
                                   dimensions, false);
}

}  // namespace orvio
