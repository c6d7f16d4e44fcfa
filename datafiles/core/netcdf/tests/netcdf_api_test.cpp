// The formats' declarations of the netCDF interface against the library's own header, and the
// loading of the library.
#include "datafiles/core/netcdf/netcdf_api.h"

#include <gtest/gtest.h>
#include <netcdf.h>

#include <string>
#include <type_traits>

namespace {

using dorax::NetCdfFunctions;

// A function called through a pointer of another type than the library's is undefined behaviour
// that no test run need show: each declaration is held against the header here.
#define KELVO_SAME_AS_HEADER(function)                                                      \
  static_assert(std::is_same_v<decltype(NetCdfFunctions::function), decltype(&::function)>, \
                #function " is not declared as the library's header declares it")
KELVO_SAME_AS_HEADER(nc_open);
KELVO_SAME_AS_HEADER(nc_create);
KELVO_SAME_AS_HEADER(nc_close);
KELVO_SAME_AS_HEADER(nc_enddef);
KELVO_SAME_AS_HEADER(nc_inq);
KELVO_SAME_AS_HEADER(nc_inq_dimid);
KELVO_SAME_AS_HEADER(nc_inq_dimlen);
KELVO_SAME_AS_HEADER(nc_inq_varid);
KELVO_SAME_AS_HEADER(nc_inq_var);
KELVO_SAME_AS_HEADER(nc_inq_vardimid);
KELVO_SAME_AS_HEADER(nc_inq_att);
KELVO_SAME_AS_HEADER(nc_get_att_text);
KELVO_SAME_AS_HEADER(nc_get_att_short);
KELVO_SAME_AS_HEADER(nc_get_att_float);
KELVO_SAME_AS_HEADER(nc_get_att_double);
KELVO_SAME_AS_HEADER(nc_get_var_double);
KELVO_SAME_AS_HEADER(nc_get_var1_double);
KELVO_SAME_AS_HEADER(nc_get_var1_float);
KELVO_SAME_AS_HEADER(nc_get_var1_text);
KELVO_SAME_AS_HEADER(nc_get_vara_double);
KELVO_SAME_AS_HEADER(nc_get_vara_int);
KELVO_SAME_AS_HEADER(nc_get_vara_uchar);
KELVO_SAME_AS_HEADER(nc_def_dim);
KELVO_SAME_AS_HEADER(nc_def_var);
KELVO_SAME_AS_HEADER(nc_put_att_text);
KELVO_SAME_AS_HEADER(nc_put_att_double);
KELVO_SAME_AS_HEADER(nc_put_att_int);
KELVO_SAME_AS_HEADER(nc_put_var_text);
KELVO_SAME_AS_HEADER(nc_put_var_float);
KELVO_SAME_AS_HEADER(nc_put_vara_double);
KELVO_SAME_AS_HEADER(nc_put_vara_float);
KELVO_SAME_AS_HEADER(nc_put_vara_int);
KELVO_SAME_AS_HEADER(nc_put_vara_short);
#undef KELVO_SAME_AS_HEADER
static_assert(sizeof(NetCdfFunctions) == 33 * sizeof(void*), "a function left unchecked above");

static_assert(std::is_same_v<dorax::NcType, nc_type>);
static_assert(dorax::kNcNoError == NC_NOERR && dorax::kNcNoWrite == NC_NOWRITE &&
              dorax::kNcClobber == NC_CLOBBER && dorax::kNcGlobal == NC_GLOBAL &&
              dorax::kNcUnlimited == NC_UNLIMITED);
static_assert(dorax::kNcNat == NC_NAT && dorax::kNcByte == NC_BYTE && dorax::kNcChar == NC_CHAR &&
              dorax::kNcShort == NC_SHORT && dorax::kNcInt == NC_INT &&
              dorax::kNcFloat == NC_FLOAT && dorax::kNcDouble == NC_DOUBLE &&
              dorax::kNcUbyte == NC_UBYTE && dorax::kNcUshort == NC_USHORT &&
              dorax::kNcUint == NC_UINT && dorax::kNcInt64 == NC_INT64 &&
              dorax::kNcUint64 == NC_UINT64);
static_assert(dorax::kNcFillShort == NC_FILL_SHORT && dorax::kNcFillInt == NC_FILL_INT &&
              dorax::kNcFillFloat == NC_FILL_FLOAT && dorax::kNcFillDouble == NC_FILL_DOUBLE);

// The library the build names loads with every function, once: a second call answers the same
// functions, which open a file the library writes.
TEST(NetCdfApiTest, TheBuiltLibraryLoadsOnceWithEveryFunction) {
  const NetCdfFunctions* functions = dorax::NetCdf();
  ASSERT_NE(functions, nullptr) << dorax::NetCdfLoadError();
  EXPECT_EQ(dorax::NetCdf(), functions);
  EXPECT_EQ(functions->nc_open, &::nc_open);
  EXPECT_EQ(functions->nc_put_vara_short, &::nc_put_vara_short);
}

// A library that does not load, or lacks a function, fills nothing and says why.
TEST(NetCdfApiTest, ALibraryThatCannotServeIsRefusedWithTheReason) {
  struct Case {
    const char* file;
    const char* reason;  // part of the error
  } cases[] = {
      {"libkelvo_no_netcdf.so.19", "libkelvo_no_netcdf.so.19"},
      {"libz.so.1", "nc_open"},  // zlib, which Qt needs: loads, but holds no netCDF function
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    NetCdfFunctions functions{};
    std::string error;
    EXPECT_FALSE(dorax::LoadNetCdfFunctions(c.file, functions, error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_EQ(functions.nc_open, nullptr);
  }
}

}  // namespace
