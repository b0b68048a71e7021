# The tests in a real window run under a virtual X server of their own
# (scripts/run-in-xvfb, which lets the server choose a free display, so
# parallel tests never race for one). Without Xvfb they cannot run and are
# left out of the suite, which then passes without them: configure says so
# where it cannot be missed.
find_program(XVFB_SERVER Xvfb)
if(XVFB_SERVER)
  set(XVFB_RUN ${CMAKE_SOURCE_DIR}/scripts/run-in-xvfb)
else()
  message(WARNING
    "Xvfb is not installed: every test in a real window (the first frame, "
    "clicks through the window host, quit on a signal, the host's idle loop, "
    "frames, drops and clipboard, the tools' window runs) is LEFT OUT of the "
    "suite. Install Xvfb (the xvfb package, which scripts/install-deps "
    "installs) and configure again.")
endif()
