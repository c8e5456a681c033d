// Draws one image per asset name of the icon catalogue into <bundle>/images/<base>/<rendition>.png, squares of 16,
// 24, 32 and 48 ("vector") pixels:
//   - pictograms: the Material Icons glyph of the same meaning, white on transparent (only alpha varies), as the
//     catalogue declares them templates that take their view's tint;
//   - the rating icons: their letters cut out of a rounded plate, also templates;
//   - the logos: their word marks, in their own colours;
//   - the few marks nothing in the icon font stands for (other companies' logos): a pattern picture of the name.
// Every run writes the same bytes.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "design-system/common/Assets/VELImageAsset.h"
#include "design-system/tools/PatternPicture.h"
#include "design-system/tools/Pictures.h"

namespace {

using design::tools::drawGlyph;
using design::tools::drawLabel;

/// The catalogue's pictograms and the Material Icons codepoint that draws each (the glyph's name in the comment).
struct Glyph {
    std::string_view base;
    char32_t codepoint;
};
constexpr Glyph glyphs[] = {
    {"account", 0xE7FF},                      // person_outline
    {"account_circle", 0xE853},               // account_circle
    {"account_circle_filled", 0xE853},        // account_circle
    {"activity", 0xE922},                     // timeline
    {"activity_circle", 0xF092},              // insights
    {"activity_circle_filled", 0xF092},       // insights
    {"ad", 0xEF39},                           // ad_units
    {"ad_filled", 0xEF39},                    // ad_units
    {"airplay_audio", 0xE32E},                // speaker_group
    {"airplay_video", 0xE055},                // airplay
    {"alarm", 0xE855},                        // alarm
    {"android", 0xE859},                      // android
    {"apple", 0xEA80},                        // apple
    {"apple_music", 0xE405},                  // music_note
    {"apple_news", 0xEB81},                   // newspaper
    {"apple_podcasts", 0xF048},               // podcasts
    {"apple_watch", 0xE334},                  // watch
    {"archive", 0xE149},                      // archive
    {"arrow_diagonal_right", 0xF1E1},         // north_east
    {"arrow_down", 0xE5DB},                   // arrow_downward
    {"arrow_left", 0xE5C4},                   // arrow_back
    {"arrow_right", 0xE5C8},                  // arrow_forward
    {"arrow_up", 0xE5D8},                     // arrow_upward
    {"artist_add", 0xE7FE},                   // person_add
    {"audio", 0xE3A1},                        // audiotrack
    {"bookmark", 0xE867},                     // bookmark_border
    {"bookmark_filled", 0xE866},              // bookmark
    {"calendar", 0xE935},                     // calendar_today
    {"camera", 0xE412},                       // photo_camera
    {"camera_filled", 0xE412},                // photo_camera
    {"car", 0xE531},                          // directions_car
    {"car_filled", 0xE531},                   // directions_car
    {"chat", 0xE0CB},                         // chat_bubble_outline
    {"chat_filled", 0xE0CA},                  // chat_bubble
    {"checkbox", 0xE835},                     // check_box_outline_blank
    {"checkbox_indeterminate", 0xE909},       // indeterminate_check_box
    {"checkbox_selected", 0xE834},            // check_box
    {"chevron_double_down", 0xEAD0},          // keyboard_double_arrow_down
    {"chevron_double_left", 0xEAC3},          // keyboard_double_arrow_left
    {"chevron_double_right", 0xEAC9},         // keyboard_double_arrow_right
    {"chevron_double_up", 0xEACF},            // keyboard_double_arrow_up
    {"chevron_down", 0xE5CF},                 // expand_more
    {"chevron_down_filled_circle", 0xE7CD},   // expand_circle_down
    {"chevron_down_flat", 0xE313},            // keyboard_arrow_down
    {"chevron_left", 0xE5CB},                 // chevron_left
    {"chevron_left_filled_circle", 0xEAA7},   // arrow_circle_left
    {"chevron_left_flat", 0xE314},            // keyboard_arrow_left
    {"chevron_right", 0xE5CC},                // chevron_right
    {"chevron_right_filled_circle", 0xEAAA},  // arrow_circle_right
    {"chevron_right_flat", 0xE315},           // keyboard_arrow_right
    {"chevron_up", 0xE5CE},                   // expand_less
    {"chevron_up_filled_circle", 0xF182},     // arrow_circle_up
    {"chevron_up_flat", 0xE316},              // keyboard_arrow_up
    {"chromecast", 0xE307},                   // cast
    {"chromecast_connected", 0xE308},         // cast_connected
    {"clearing_shower_night", 0xEA46},        // nights_stay
    {"clock", 0xE8B5},                        // schedule
    {"clock_filled", 0xE924},                 // watch_later
    {"close", 0xE5CD},                        // close
    {"close_circle", 0xE888},                 // highlight_off
    {"close_filled_circle", 0xE5C9},          // cancel
    {"close_small", 0xE5CD},                  // close
    {"closed_captions", 0xE996},              // closed_caption_off
    {"closed_captions_filled", 0xE01C},       // closed_caption
    {"cloud", 0xE2C2},                        // cloud_queue
    {"cloud_add", 0xE2C3},                    // cloud_upload
    {"cloud_cover", 0xE2BD},                  // cloud
    {"cloud_cross", 0xE2C1},                  // cloud_off
    {"cloud_download", 0xE2C0},               // cloud_download
    {"cloud_tick", 0xE2BF},                   // cloud_done
    {"cloud_upload", 0xE2C3},                 // cloud_upload
    {"comment", 0xE253},                      // mode_comment
    {"comment_filled", 0xE0B9},               // comment
    {"compose", 0xE150},                      // create
    {"continuous_play", 0xE05F},              // playlist_play
    {"conversation", 0xE0BF},                 // forum
    {"conversation_filled", 0xE0BF},          // forum
    {"covid", 0xF221},                        // coronavirus
    {"covid_filled", 0xF221},                 // coronavirus
    {"cyclone", 0xEBD5},                      // cyclone
    {"dislike", 0xE9F2},                      // thumb_down_off_alt
    {"dislike_filled", 0xE8DB},               // thumb_down
    {"document", 0xE873},                     // description
    {"document_error", 0xE160},               // report
    {"document_tick", 0xF075},                // task
    {"document_transcript", 0xEF42},          // article
    {"documents", 0xE173},                    // file_copy
    {"download", 0xF090},                     // download
    {"drag_handle", 0xE25D},                  // drag_handle
    {"drawer", 0xE5D2},                       // menu
    {"drizzle", 0xE3EA},                      // grain
    {"drizzle_clearing_night", 0xEA46},       // nights_stay
    {"dropdown", 0xE5C5},                     // arrow_drop_down
    {"dropup", 0xE5C7},                       // arrow_drop_up
    {"dusty", 0xE3A5},                        // blur_on
    {"edit", 0xE3C9},                         // edit
    {"emergency_cyclone", 0xEBD5},            // cyclone
    {"emergency_cyclone_filled", 0xEBD5},     // cyclone
    {"emergency_fire", 0xEF55},               // local_fire_department
    {"emergency_fire_filled", 0xEF55},        // local_fire_department
    {"emergency_flood", 0xEBE6},              // flood
    {"emergency_flood_filled", 0xEBE6},       // flood
    {"emergency_heat", 0xF076},               // thermostat
    {"emergency_heat_alt", 0xE1FF},           // device_thermostat
    {"emergency_heat_alt_filled", 0xE1FF},    // device_thermostat
    {"emergency_heat_filled", 0xF076},        // thermostat
    {"emergency_warning", 0xF083},            // warning_amber
    {"emergency_warning_filled", 0xE002},     // warning
    {"emergency_weather", 0xEBDB},            // thunderstorm
    {"emergency_weather_filled", 0xEBDB},     // thunderstorm
    {"emojis", 0xE813},                       // sentiment_satisfied
    {"emojis_filled", 0xEA22},                // emoji_emotions
    {"error", 0xE001},                        // error_outline
    {"error_filled", 0xE000},                 // error
    {"explicit", 0xE01E},                     // explicit
    {"explicit_filled", 0xE01E},              // explicit
    {"explore", 0xE87A},                      // explore
    {"facebook", 0xF234},                     // facebook
    {"facebook_circle", 0xF234},              // facebook
    {"fast_forward", 0xE01F},                 // fast_forward
    {"feed", 0xF009},                         // feed
    {"feed_add", 0xEA20},                     // post_add
    {"feed_filled", 0xF009},                  // feed
    {"feed_star", 0xF06F},                    // star_outline
    {"feed_video", 0xE04A},                   // video_library
    {"feedback", 0xE87F},                     // feedback
    {"feedback_filled", 0xE87F},              // feedback
    {"filter", 0xE152},                       // filter_list
    {"flag", 0xE16E},                         // outlined_flag
    {"flag_filled", 0xE153},                  // flag
    {"fog_then_sunny", 0xE818},               // foggy
    {"fog_then_sunny_night", 0xE818},         // foggy
    {"frost_then_sunny", 0xEB3B},             // ac_unit
    {"frost_then_sunny_night", 0xEB3B},       // ac_unit
    {"full_screen", 0xE5D0},                  // fullscreen
    {"full_screen_minimize", 0xE5D1},         // fullscreen_exit
    {"globe", 0xE80B},                        // public
    {"google_play", 0xE8C9},                  // shop
    {"grid_view", 0xE9B0},                    // grid_view
    {"grid_view_filled", 0xE5C3},             // apps
    {"hazy", 0xE3A5},                         // blur_on
    {"hazy_night", 0xE3A5},                   // blur_on
    {"hd", 0xE052},                           // hd
    {"hd_filled", 0xE052},                    // hd
    {"headphones", 0xF01F},                   // headphones
    {"heart", 0xE87E},                        // favorite_border
    {"heart_filled", 0xE87D},                 // favorite
    {"heavy_showers", 0xE798},                // water_drop
    {"help", 0xE8FD},                         // help_outline
    {"help_filled", 0xE887},                  // help
    {"history", 0xE889},                      // history
    {"home", 0xE88A},                         // home
    {"home_filled", 0xE88A},                  // home
    {"home_filled_minimal", 0xE88A},          // home
    {"home_minimal", 0xE88A},                 // home
    {"humidity", 0xE798},                     // water_drop
    {"image", 0xE3F4},                        // image
    {"image_gallery", 0xE3B6},                // collections
    {"immerse", 0xF082},                      // vrpano
    {"increasing_sunshine_night", 0xEF44},    // bedtime
    {"info", 0xE88F},                         // info_outline
    {"info_filled", 0xE88E},                  // info
    {"laptop", 0xE31E},                       // laptop
    {"like", 0xE9F3},                         // thumb_up_off_alt
    {"like_filled", 0xE8DC},                  // thumb_up
    {"link", 0xE157},                         // link
    {"link_accounts", 0xE157},                // link
    {"link_accounts_unlink", 0xE16F},         // link_off
    {"link_external", 0xE89E},                // open_in_new
    {"list", 0xE896},                         // list
    {"list_view", 0xE8EF},                    // view_list
    {"list_view_filled", 0xE8EF},             // view_list
    {"live", 0xE639},                         // live_tv
    {"live_filled", 0xE639},                  // live_tv
    {"location", 0xE55F},                     // place
    {"location_ios", 0xE569},                 // near_me
    {"location_ios_filled", 0xE569},          // near_me
    {"lock_off", 0xE898},                     // lock_open
    {"lock_on", 0xE897},                      // lock
    {"logout", 0xE9BA},                       // logout
    {"mail", 0xE158},                         // mail
    {"map", 0xE55B},                          // map
    {"map_pin", 0xE55F},                      // place
    {"map_pin_filled", 0xE55F},               // place
    {"microphone", 0xE02A},                   // mic_none
    {"microphone_filled", 0xE029},            // mic
    {"microphone_off", 0xE02B},               // mic_off
    {"minus", 0xE15B},                        // remove
    {"mobile", 0xE32C},                       // smartphone
    {"monitor", 0xE30C},                      // desktop_windows
    {"moon", 0xE51C},                         // dark_mode
    {"more_horizontal", 0xE5D3},              // more_horiz
    {"more_vertical", 0xE5D4},                // more_vert
    {"morning", 0xE1C6},                      // wb_twilight
    {"mostly_cloudy", 0xE2BD},                // cloud
    {"mostly_sunny", 0xE430},                 // wb_sunny
    {"mostly_sunny_night", 0xEA46},           // nights_stay
    {"music_artist", 0xE7FD},                 // person
    {"music_note", 0xE405},                   // music_note
    {"music_track", 0xE3A1},                  // audiotrack
    {"my_topics", 0xF1C8},                    // topic
    {"my_topics_filled", 0xF1C8},             // topic
    {"nav-down", 0xE5CF},                     // expand_more
    {"newspaper", 0xEB81},                    // newspaper
    {"newspaper_filled", 0xEB81},             // newspaper
    {"no_weather_data", 0xE2C1},              // cloud_off
    {"on_demand", 0xE63A},                    // ondemand_video
    {"on_demand_filled", 0xE63A},             // ondemand_video
    {"overcast", 0xE2BD},                     // cloud
    {"pause", 0xE034},                        // pause
    {"pause_circle", 0xE036},                 // pause_circle_outline
    {"pause_filled_circle", 0xE1A2},          // pause_circle
    {"phone", 0xE0CD},                        // phone
    {"phone_filled", 0xE0CD},                 // phone
    {"picture_in_picture", 0xE8AA},           // picture_in_picture
    {"pin", 0xF10D},                          // push_pin
    {"pin_filled", 0xF10D},                   // push_pin
    {"play", 0xE037},                         // play_arrow
    {"play_circle", 0xE039},                  // play_circle_outline
    {"play_filled", 0xE037},                  // play_arrow
    {"play_filled_circle", 0xE1C4},           // play_circle
    {"play_from_beginning", 0xE042},          // replay
    {"playback_speed", 0xE9E4},               // speed
    {"playlist_add", 0xE03B},                 // playlist_add
    {"playlist_add_tick", 0xE065},            // playlist_add_check
    {"playlist_music", 0xE03D},               // queue_music
    {"playlist_video", 0xE04A},               // video_library
    {"plus", 0xE145},                         // add
    {"plus_circle", 0xE148},                  // add_circle_outline
    {"plus_filled_circle", 0xE147},           // add_circle
    {"polls", 0xE801},                        // poll
    {"polls_filled", 0xE801},                 // poll
    {"possible_shower", 0xF1AD},              // umbrella
    {"preferences", 0xE429},                  // tune
    {"print", 0xE8AD},                        // print
    {"print_filled", 0xE8AD},                 // print
    {"radio", 0xE51E},                        // sensors
    {"radio_button", 0xE836},                 // radio_button_unchecked
    {"radio_button_selected", 0xE837},        // radio_button_checked
    {"rain", 0xF1AD},                         // umbrella
    {"rain_clearing_night", 0xEA46},          // nights_stay
    {"rain_developing", 0xF1AD},              // umbrella
    {"rain_developing_night", 0xEA46},        // nights_stay
    {"refresh", 0xE5D5},                      // refresh
    {"refreshing", 0xE863},                   // autorenew
    {"reminder", 0xE7F5},                     // notifications_none
    {"reminder_filled", 0xE7F4},              // notifications
    {"reminder_notification", 0xE7F7},        // notifications_active
    {"reminder_off", 0xE7F6},                 // notifications_off
    {"remove_circle", 0xE15D},                // remove_circle_outline
    {"remove_filled_circle", 0xE15C},         // remove_circle
    {"repeat", 0xE040},                       // repeat
    {"restart", 0xF053},                      // restart_alt
    {"rewind", 0xE020},                       // fast_rewind
    {"rss", 0xE0E5},                          // rss_feed
    {"sd", 0xE9DD},                           // sd
    {"sd_filled", 0xE9DD},                    // sd
    {"search", 0xE8B6},                       // search
    {"search_circle", 0xE8B6},                // search
    {"search_filled_circle", 0xE8B6},         // search
    {"search_small", 0xE8B6},                 // search
    {"secure", 0xE32A},                       // security
    {"secure_account", 0xEF3D},               // admin_panel_settings
    {"secure_tick", 0xE8E8},                  // verified_user
    {"secure_warning", 0xF014},               // gpp_maybe
    {"send", 0xE163},                         // send
    {"send_filled", 0xE163},                  // send
    {"series", 0xE04A},                       // video_library
    {"settings", 0xE8B8},                     // settings
    {"settings_filled", 0xE8B8},              // settings
    {"settings_rounded", 0xE8B8},             // settings
    {"shape_circle", 0xEF4A},                 // circle
    {"shape_square", 0xEB36},                 // square
    {"share_android", 0xE80D},                // share
    {"share_android_filled", 0xE80D},         // share
    {"share_ios", 0xE6B8},                    // ios_share
    {"share_web", 0xE80D},                    // share
    {"show_off", 0xE8F5},                     // visibility_off
    {"show_on", 0xE8F4},                      // visibility
    {"shower", 0xF061},                       // shower
    {"shower_filled", 0xF061},                // shower
    {"showers_easing_night", 0xEA46},         // nights_stay
    {"showers_increasing_night", 0xEA46},     // nights_stay
    {"shuffle", 0xE043},                      // shuffle
    {"skip_back", 0xE045},                    // skip_previous
    {"skip_back_fifteen", 0xE042},            // replay
    {"skip_back_ten", 0xE059},                // replay_10
    {"skip_back_thirty", 0xE05A},             // replay_30
    {"skip_forward_fifteen", 0xE154},         // forward
    {"skip_forward_ten", 0xE056},             // forward_10
    {"skip_forward_thirty", 0xE057},          // forward_30
    {"skip_next", 0xE044},                    // skip_next
    {"sleep_timer", 0xEF44},                  // bedtime
    {"slideshow", 0xE41B},                    // slideshow
    {"slideshow_add", 0xE39D},                // add_to_photos
    {"smart_watch", 0xE334},                  // watch
    {"snapchat", 0xEA6E},                     // snapchat
    {"snow", 0xEB3B},                         // ac_unit
    {"snow_showers", 0xEB3B},                 // ac_unit
    {"spacebar", 0xE256},                     // space_bar
    {"speaker", 0xE32D},                      // speaker
    {"star", 0xE83A},                         // star_border
    {"star_filled", 0xE838},                  // star
    {"star_half", 0xE839},                    // star_half
    {"stop", 0xE047},                         // stop
    {"stop_circle", 0xEF71},                  // stop_circle
    {"stop_filled_circle", 0xEF71},           // stop_circle
    {"stopwatch", 0xE425},                    // timer
    {"stopwatch_filled", 0xE425},             // timer
    {"stream_media", 0xE9E9},                 // stream
    {"sunny", 0xE430},                        // wb_sunny
    {"sunny_night", 0xEA46},                  // nights_stay
    {"switch", 0xE8D4},                       // swap_horiz
    {"tablet", 0xE32F},                       // tablet
    {"tag", 0xE893},                          // label_outline
    {"tag_filled", 0xE892},                   // label
    {"text_sms", 0xE625},                     // sms
    {"text_sms_filled", 0xE625},              // sms
    {"thunderstorms", 0xEBDB},                // thunderstorm
    {"tick", 0xE5CA},                         // check
    {"tick_circle", 0xE92D},                  // check_circle_outline
    {"tick_filled_circle", 0xE86C},           // check_circle
    {"tick_small", 0xE876},                   // done
    {"tick_star", 0xEF76},                    // verified
    {"tick_star_filled", 0xEF76},             // verified
    {"tiktok", 0xEA7E},                       // tiktok
    {"topics", 0xF1C8},                       // topic
    {"transmission_tower", 0xEBBA},           // cell_tower
    {"trash", 0xE872},                        // delete
    {"tv", 0xE333},                           // tv
    {"uhd", 0xE072},                          // 4k
    {"uhd_filled", 0xE072},                   // 4k
    {"upload", 0xF09B},                       // upload
    {"video", 0xE04B},                        // videocam
    {"video_filled", 0xE04B},                 // videocam
    {"video_filled_off", 0xE04C},             // videocam_off
    {"video_off", 0xE04C},                    // videocam_off
    {"volume_off", 0xE04F},                   // volume_off
    {"volume_on", 0xE050},                    // volume_up
    {"warning", 0xF083},                      // warning_amber
    {"warning_filled", 0xE002},               // warning
    {"whatsapp", 0xEA9C},                     // whatsapp
    {"windy", 0xEFD8},                        // air
    {"write", 0xE745},                        // edit_note
};

/// Icons drawn as letters: the rating marks (templates) and the logos' word marks (own colours).
struct Letters {
    std::string_view base;
    std::string_view text;
    /// The letters' colour on a transparent ground; none: the letters are cut out of a white plate.
    std::optional<ui::Color> ink;
};
const ui::Color orvioTeal = ui::Color::rgb(0x2E / 255.0, 0xBD / 255.0, 0xBA / 255.0);
const ui::Color charcoal = ui::Color::rgb(0x22 / 255.0, 0x22 / 255.0, 0x22 / 255.0);
const Letters letters[] = {
    {"rating_g", "G", std::nullopt},
    {"rating_m", "M", std::nullopt},
    {"rating_ma", "MA", std::nullopt},
    {"rating_pg", "PG", std::nullopt},
    {"rating_r", "R", std::nullopt},
    {"brand_bexil", "bexil", ui::Color::white()},
    {"brand_fennic", "fennic", ui::Color::white()},
    {"brand_lumeno", "lumeno", ui::Color::white()},
    {"brand_orvio", "orvio", orvioTeal},
    {"brand_talvery", "talvery", ui::Color::white()},
    {"brand_wumbly", "wumbly", ui::Color::white()},
    {"jex_logo", "jex", orvioTeal},
    {"jex_logo_horizontal", "jex", orvioTeal},
    {"jex_logo_mono", "jex", charcoal},
    {"jex_logo_reversed", "jex", ui::Color::white()},
    {"jex-mark", "j", orvioTeal},
};

std::optional<ui::Bitmap> drawLetters(const Letters& entry, int side) {
    if (!entry.ink) return drawLabel(design::tools::stencil(std::string(entry.text), side));
    auto label = design::tools::wordMark(std::string(entry.text), side, side, *entry.ink);
    label.capHeight = 0.5;
    label.maxTextWidth = 0.96;
    return drawLabel(label);
}

/// The picture of one rendition; absent when it cannot be drawn.
std::optional<ui::Bitmap> drawIcon(std::string_view base, int side) {
    for (const auto& glyph : glyphs) {
        if (glyph.base == base)
            return drawGlyph(design::tools::iconFontFile(), glyph.codepoint, side, ui::Color::white());
    }
    for (const auto& entry : letters) {
        if (entry.base == base) return drawLetters(entry, side);
    }
    return std::nullopt;
}

bool draw(const std::filesystem::path& images, std::string_view base, std::string_view rendition, int side) {
    const auto file = images / std::string(base) / (std::string(rendition) + ".png");
    if (const auto picture = drawIcon(base, side)) return design::tools::writePng(file, *picture);
    for (const auto& glyph : glyphs) {
        if (glyph.base == base) return false;  // the icon font is missing or lacks the glyph
    }
    const std::string name = std::string(base) + "/" + std::string(rendition);
    const double pixels = side;
    return design::tools::writePatternPng(file, name,
                                          {.width = pixels, .height = pixels, .ruleThickness = 1, .bottomRule = false});
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <bundle directory>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path images = std::filesystem::path(argv[1]) / "images";
    for (const auto& icon : design::VELImageAsset::allIcons()) {
        const bool ok = draw(images, icon.baseName, "16", 16) && draw(images, icon.baseName, "24", 24) &&
                        draw(images, icon.baseName, "32", 32) && draw(images, icon.baseName, "vector", 48);
        if (!ok) {
            std::fprintf(stderr, "could not draw the images of %s (is %s installed?)\n",
                         std::string(icon.baseName).c_str(), design::tools::iconFontFile().c_str());
            return 1;
        }
    }
    return 0;
}
