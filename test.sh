#!/usr/bin/env bash
# Sets everything up and runs the whole test suite twice: a normal build, then a build with
# AddressSanitizer and UndefinedBehaviorSanitizer; then the tests whose threads share data once more
# under ThreadSanitizer. GUI tests run on Qt's offscreen platform.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
# Relative paths in the compiler cache, so that a fresh clone reuses what another clone compiled.
export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=1
jobs=$(nproc)

# A failing build or suite does not stop the script: the other build still runs, so that one run
# shows every failure of both; the script then exits with the first failure's status.
status=0
run_suite() {
    local dir=$1
    shift
    cmake -S . -B "$dir" -G Ninja "$@" >/dev/null || return
    cmake --build "$dir" || return
    (cd "$dir" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$jobs")
}

echo "== normal build"
run_suite build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVAN_BENCH=ON || status=$?
echo "== sanitizer build"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp
# The end-to-end suite drives the program of the normal build only: under the sanitizers every start
# of the program takes several times as long, and the widget and engine tests of this build already
# run the same code with them.
run_suite build/asan -DCMAKE_BUILD_TYPE=Debug -DORVAN_SANITIZE=ON -DORVAN_BENCH=OFF -DORVAN_E2E=OFF || { code=$?; ((status)) || status=$code; }
echo "== thread sanitizer build (the tests whose threads share data)"
# ThreadSanitizer reports a data race whenever two threads touch the same memory without an order
# between them, also when this run's timing kept them apart, so the tests below fail on such a fault
# every time. Only their programs are built. tests/tsan.supp holds what it reports of the toolkit's
# own (built without it), each entry with its reason. Every way work crosses to the GUI thread has
# a test here that moves work across it, so that a race in such work is reported however Qt's queue
# hands it over. The script engine's tests stay out, and so does stopping a script: the sanitizer
# delivers a signal only when the thread next enters code it sees, and the interpreter (built
# without it) can loop without doing so, so Stop could not reach a looping script there.
threadPrograms=(test_platform_gui_gui test_tree_gui test_scripting_gui test_windows_gui test_shell_gui)
threadTestNames=(
    'OptionsWindowHooksTest[.].*'                                                # a switch a script reads
    'UserFieldPageTest[.].*'                                                     # a view's queued work (doWidgetWork)
    'FileJobsTest[.]SavesAndOpensRealFilesOnTheWorkerThread'                     # the jobs' postToGuiThread
    'GMessenger[.]AWorkerThreadsQuestionIsAnsweredOnTheGuiThread'                # runOnGuiThread, blocking
    'MainWindowTest[.]ALoadShowsItsProgressFromTheWorkerThreadAndThenTheCounts'  # the main window's and tree's
    'PrintJob[.]AWorkersErrorIsShownInABoxOnTheGuiThreadWhileTheWorkerWaits'     # the error box, blocking
    'ScriptWindowTest[.]ShowsTheOutputAndTheReturnCodesAndEnablesItsButtonsAtTheEnd'  # the reader thread's
    'ScriptWindowTest[.]AScriptAsksForAFileInADialogOwnedByTheWindow'            # the script thread's question
    'Commands[.]PostedFromAnotherThreadArriveOnTheGuiThreadInOrder'              # postCommand
)
threadTests="^($(IFS='|'; echo "${threadTestNames[*]}"))\$"
(
    unset ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS
    export TSAN_OPTIONS="suppressions=$PWD/tests/tsan.supp halt_on_error=1 second_deadlock_stack=1"
    cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVAN_TSAN=ON -DORVAN_BENCH=OFF \
          -DORVAN_E2E=OFF >/dev/null
    cmake --build build/tsan --target "${threadPrograms[@]}"
    cd build/tsan && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$jobs" -R "$threadTests"
) || { code=$?; ((status)) || status=$code; }
if ((status)); then
    echo "== failed (status $status): see the failures above" >&2
fi
exit "$status"
