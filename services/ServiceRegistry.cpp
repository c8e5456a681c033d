#include "services/ServiceRegistry.h"

#include "services/captions/CaptionService.h"
#include "services/catalogue/CatalogueService.h"
#include "services/collectors/CollectorService.h"
#include "services/firebase/FirebaseService.h"
#include "services/images/ImageService.h"
#include "services/kolvo/KolvoService.h"
#include "services/login/LoginService.h"
#include "services/recs/RecommendationsService.h"
#include "services/sdk/FirebaseSdkRecordings.h"
#include "services/search/SearchService.h"
#include "services/segments/SegmentsService.h"
#include "services/static/StaticService.h"
#include "services/streams/StreamService.h"
#include "services/streams/StreamTokenService.h"

namespace orvio::services {

std::vector<std::unique_ptr<ServiceModule>> makeServiceModules(const ServiceContext& context) {
    std::vector<std::unique_ptr<ServiceModule>> modules;
    modules.push_back(std::make_unique<CatalogueService>(context));        // /catalogue
    modules.push_back(std::make_unique<StreamService>(context));           // /streams
    modules.push_back(std::make_unique<StreamTokenService>(context));      // /catalogue/auth/hls/sign
    modules.push_back(std::make_unique<CaptionService>(context));          // /captions, /web/orvio/captions
    modules.push_back(std::make_unique<ImageService>(context));            // /images
    modules.push_back(std::make_unique<StaticService>(context));           // /static/tv
    modules.push_back(std::make_unique<SearchService>(context));           // /search, /insights
    modules.push_back(std::make_unique<RecommendationsService>(context));  // /recs
    modules.push_back(std::make_unique<SegmentsService>(context));         // /segments
    modules.push_back(std::make_unique<LoginService>(context));            // /login/latest, /activate
    modules.push_back(std::make_unique<FirebaseService>(context));         // /firebase, /_control/remote-config
    modules.push_back(std::make_unique<FirebaseSdkRecordings>(context));   // /sdk/firebase-analytics, /sdk/crashlytics
    modules.push_back(
        std::make_unique<CollectorService>(context));            // /tracker, /tealium, /ga, /sdk/youbora, /sdk/oztam
    modules.push_back(std::make_unique<KolvoService>(context));  // /kolvo
    // Not answered yet; each comes as its own module here:
    //   /search and /insights (hosted search), /sdk/firebase-analytics and /sdk/crashlytics (SDK recordings), /firebase
    //   (remote config, installations).
    return modules;
}

}  // namespace orvio::services
