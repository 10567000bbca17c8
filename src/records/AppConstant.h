#pragma once
// The application's version defaults, item-type identifiers and fixed-quality tables.
// Identifiers name settings rows, filter items, calculator and history kinds, About rows and
// update results; they are only ever compared for equality and never stored.

#include <array>

namespace quellon {

// The application's version comes from the build (the project's version in CMakeLists.txt).
inline constexpr const char* HALMORA_APP_VERSION = QUELLON_VERSION;
inline constexpr const char* HALMORA_DB_VERSION = "1.0.0.0";
inline constexpr const char* HALMORA_RELEASE_VERSION = "2012-11-11";

// Calculator settings rows (DATA_TYPE is also the filter's type row).
inline constexpr int DATA_TYPE = 1;
inline constexpr int DATA_CATEGORY = 2;
inline constexpr int DATA_MODEL = 3;
inline constexpr int DATA_CHANNEL = 4;
inline constexpr int DATA_CODECTYPE = 5;
inline constexpr int DATA_RESOLUTION = 6;
inline constexpr int DATA_FRAMERATE = 7;
inline constexpr int DATA_VIDEO_QUALITY = 8;
inline constexpr int DATA_RECORD_MODE = 9;
inline constexpr int DATA_USER_DEFINED = 10;
inline constexpr int DATA_CBR = 11;
inline constexpr int DATA_FIXED_QUALITY = 12;

// Recording schedule and quantity rows.
inline constexpr int RECORD_SCHEDULE_HOURS = 20;
inline constexpr int RECORD_SCHEDULE_DAYS = 21;
inline constexpr int RECORD_MOTION_TIMES = 22;
inline constexpr int RECORD_MOTION_HOURS = 23;
inline constexpr int RECORD_MOTION_DAYS = 24;
inline constexpr int RECORD_MOTION_SECONDS = 25;
inline constexpr int POWER_QUANTITY = 26;
inline constexpr int BANDWIDTH_QUANTITY = 27;

// Calculator and history kinds; the last three are the parts of a system selector result.
inline constexpr int HISTORY_BANDWIDTH_AND_STORAGE = 31;
inline constexpr int HISTORY_POWER = 32;
inline constexpr int HISTORY_LENS = 33;
inline constexpr int HISTORY_SYSTEM_SELECTOR = 34;
inline constexpr int HISTORY_SYSTEM_SELECTOR_LIVEVIEW = 35;
inline constexpr int HISTORY_SYSTEM_SELECTOR_MATRIX = 36;
inline constexpr int HISTORY_SYSTEM_SELECTOR_RECORDING = 37;

// Calculator kinds for comparing a calculator's settings with the current product.
inline constexpr int CALCULATE_BANDWIDTH_AND_STORAGE = 40;
inline constexpr int CALCULATE_SYSTEM_SELECTOR = 41;
inline constexpr int CALCULATE_POWER = 42;
inline constexpr int CALCULATE_LENS = 43;

// Filter items for network cameras.
inline constexpr int FILTER_MAX_RESOLUTION = 50;
inline constexpr int FILTER_MJPEG = 51;
inline constexpr int FILTER_MPEG4 = 52;
inline constexpr int FILTER_H_264 = 53;
inline constexpr int FILTER_DAY_AND_NIGHT = 54;
inline constexpr int FILTER_BUILD_IN_ILLUMINATOR = 55;
inline constexpr int FILTER_ENVIRONMENT = 56;
inline constexpr int FILTER_POWER_OVER_ETHERNET = 57;
inline constexpr int FILTER_AUDIO_SUPPORT = 58;
inline constexpr int FILTER_SUPREME_NIGHT_VISIBILITY = 59;
inline constexpr int FILTER_WDR = 60;
inline constexpr int FILTER_PROGRESSIVE_SCAN = 61;
inline constexpr int FILTER_CHANGABLE_LENS = 62;
inline constexpr int FILTER_VARI_FOCAL = 63;
inline constexpr int FILTER_VIEW_ANGLE = 64;
inline constexpr int FILTER_AUTO_IRIS = 65;
inline constexpr int FILTER_REMOTE_FOCUS = 66;
inline constexpr int FILTER_EPTZ = 67;
inline constexpr int FILTER_OPTICAL_ZOOM = 68;
inline constexpr int FILTER_DI_DO = 69;
inline constexpr int FILTER_LOCAL_STORAGE = 70;
inline constexpr int FILTER_PIR_SENSOR = 71;
inline constexpr int FILTER_ANALOG_VIDEO_OUTPUT = 72;
inline constexpr int FILTER_RS485 = 73;
inline constexpr int FILTER_VANDAL_RESISTANCE = 74;
inline constexpr int FILTER_NC_CATEGORY = 84;

// Filter items for video servers.
inline constexpr int FILTER_VS_MJPEG = 75;
inline constexpr int FILTER_VS_MPEG4 = 76;
inline constexpr int FILTER_VS_H_264 = 77;
inline constexpr int FILTER_VS_NO_OF_CHANNELS = 78;
inline constexpr int FILTER_VS_POWER_OVER_ETHERNET = 79;
inline constexpr int FILTER_VS_AUDIO_SUPPORT = 80;
inline constexpr int FILTER_VS_PTZ_RS485 = 81;
inline constexpr int FILTER_VS_DI_DO = 82;
inline constexpr int FILTER_VS_LOCAL_STORAGE = 83;
inline constexpr int FILTER_VS_CATEGORY = 85;

// Lens calculator rows. They share values with FILTER_VS_MJPEG..FILTER_VS_POWER_OVER_ETHERNET;
// the two groups belong to different modules and are never compared with each other.
inline constexpr int LENS_AVAILABLE_LENS = 75;
inline constexpr int LENS_DISTANCE = 76;
inline constexpr int LENS_HEIGHT = 77;
inline constexpr int LENS_WIDTH = 78;
inline constexpr int LENS_FOCAL_LENGTH = 79;
// The lens calculator's mounting rows: heights and tilt are kept, the aim is the tilt shown as
// the distance at which the picture's centre meets the target height.
inline constexpr int LENS_MOUNTING_HEIGHT = 130;
inline constexpr int LENS_TARGET_HEIGHT = 131;
inline constexpr int LENS_TILT = 132;
inline constexpr int LENS_AIM_DISTANCE = 133;

// About screen rows, also the keys of the app information.
inline constexpr int APP_VERSION = 100;
inline constexpr int APP_DATABASE_VERSION = 101;
inline constexpr int APP_RELEASE_DATE = 102;
inline constexpr int ABOUT_CONTACT = 103;
inline constexpr int ABOUT_UPDATE = 104;
inline constexpr int ABOUT_UNITS = 120;  // metric or imperial lengths
inline constexpr int ABOUT_DENSITY_LEVELS = 121;  // the edition of IEC 62676-4 the levels follow

// Results of the update service.
inline constexpr int APP_UPDATE_LATEST = 105;
inline constexpr int APP_UPDATE_NEED_DB = 106;
inline constexpr int APP_UPDATE_NEED_STORE = 107;
inline constexpr int APP_UPDATE_COMPLETE = 108;
inline constexpr int APP_UPDATE_FAILED = 109;

// Bit rates in Mbps of one camera at 704 x 480 and 30 fps, indexed 1..5 by the fixed quality
// ("Excellent", "Detailed", "Good", "Standard", "Medium"); Quality[0] is unused.
struct FixQualityTable {
    std::array<double, 6> Quality;
};
inline constexpr FixQualityTable Fix_Quality_H264Table{{0, 2.4, 1.8, 1.5, 1.3, 1.18}};
inline constexpr FixQualityTable Fix_Quality_MPEG4Table{{0, 4, 3, 2.5, 2.17, 1.97}};
inline constexpr FixQualityTable Fix_Quality_MJPEGTable{{0, 26.5, 20, 16.5, 14.35, 13.05}};

}  // namespace quellon
