# The configuration's order check for one area: -DSOURCE=<tree> -DAREA=<area>
# -DDEPS=<area;...>. Fails as configuring would.
include(${SOURCE}/cmake/PelTargets.cmake)
pel_check_area_order(${AREA} ${DEPS})
message(STATUS "area ${AREA} may link ${DEPS}")
