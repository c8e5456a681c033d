#pragma once
// Everything of rx in one include (publishers, operators, sources, subjects, properties). The timer and
// notification publishers have their own headers.
#include "rx/Cancellable.h"
#include "rx/Completion.h"
#include "rx/CurrentValueSubject.h"
#include "rx/Future.h"
#include "rx/Observable.h"
#include "rx/PassthroughSubject.h"
#include "rx/Published.h"
#include "rx/Publisher.h"
#include "rx/Scheduler.h"
#include "rx/Sources.h"
