# Sourced by setup.sh and test.sh: sets build_dir to the build folder of ORVIK_CMAKE_ARGS. Each kind
# of build has a folder of its own, so that none mixes with another: build for the default compiler,
# build-<name> for a compiler named by -DCMAKE_CXX_COMPILER (clang++ gives build-clang), and -asan
# after either when sanitized.
build_dir=build
for arg in ${ORVIK_CMAKE_ARGS:-}; do
  case $arg in
    -DCMAKE_CXX_COMPILER=*) compiler=${arg#*=}; compiler=${compiler##*/}; build_dir+=-${compiler%++} ;;
  esac
done
case " ${ORVIK_CMAKE_ARGS:-} " in *" -DORVIK_SANITIZE=ON "*) build_dir+=-asan ;; esac
