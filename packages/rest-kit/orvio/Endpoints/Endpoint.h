#pragma once
// The catalogue API's table of typed resources (EndpointTable.h) with every record it answers. Code that calls a
// few endpoints includes EndpointTable.h and the headers of the records it loads instead.
#include "rest-kit/orvio/Endpoints/EndpointTable.h"

#include "rest-kit/orvio/Categories/Category.h"
#include "rest-kit/orvio/Image/Image.h"
#include "rest-kit/orvio/Message/Message.h"
#include "rest-kit/orvio/MixedCollection/MixedCollection.h"
#include "rest-kit/orvio/Navigation/Browse.h"
#include "rest-kit/orvio/Navigation/NavigationList.h"
#include "rest-kit/orvio/Navigation/NavigationMainMenu.h"
#include "rest-kit/orvio/NowNext/NowNext.h"
#include "rest-kit/orvio/ProductAlert/ProductAlert.h"
#include "rest-kit/orvio/Remap/Remap.h"
#include "rest-kit/orvio/Search/SearchResults.h"
#include "rest-kit/orvio/Series/Series.h"
#include "rest-kit/orvio/Show/Show.h"
#include "rest-kit/orvio/Show/ShowLists.h"
#include "rest-kit/orvio/Show/ShowURIs.h"
#include "rest-kit/orvio/Video/Video.h"
#include "rest-kit/orvio/Video/VideoList.h"
#include "rest-kit/orvio/Video/VideoURIs.h"
