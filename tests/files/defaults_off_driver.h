// The defaults and OFF dialog tests drive their modal dialogs with the
// shared timer driver.
#ifndef KIVO_TESTS_FILES_DEFAULTS_OFF_DRIVER_H
#define KIVO_TESTS_FILES_DEFAULTS_OFF_DRIVER_H

#include "support/modal_driver.h"

namespace defaults_off_test {

using kivo_test::ModalDriver;
using kivo_test::Step;
using kivo_test::Viewable;

}  // namespace defaults_off_test

#endif
