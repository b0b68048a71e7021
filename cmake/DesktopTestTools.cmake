# What the tests of the desktop's roads need besides the build: libportal
# (the portal's file chooser is built in only with it; LIBPORTAL_FOUND, set
# before this is included), dbus-daemon (a private session bus for the
# portal tests) and xclip (another program handing a picture over in
# pieces). Without one, its tests SKIP on a developer's machine and pass with
# nothing proven; configure says so where it cannot be missed. CI runs the
# suite with PENTIMO_REQUIRE_TEST_TOOLS=1, under which those tests FAIL
# instead (scripts/install-deps installs all three).
find_program(DBUS_DAEMON dbus-daemon)
find_program(XCLIP xclip)
set(missing_test_tools)
if(NOT LIBPORTAL_FOUND)
  list(APPEND missing_test_tools
    "libportal (the libportal-dev package): the desktop portal's file chooser")
endif()
if(NOT DBUS_DAEMON)
  list(APPEND missing_test_tools
    "dbus-daemon (the dbus-daemon package): the file chooser's answer from a session bus")
endif()
if(NOT XCLIP)
  list(APPEND missing_test_tools
    "xclip (the xclip package): a picture another program hands over in pieces")
endif()
if(missing_test_tools)
  list(JOIN missing_test_tools "; " missing_list)
  message(WARNING
    "Missing for the tests: ${missing_list}. Their tests SKIP and prove NOTHING "
    "(under PENTIMO_REQUIRE_TEST_TOOLS=1, as in CI, they FAIL). Install them "
    "(scripts/install-deps does) and configure again.")
endif()
