// The part of the netCDF library's C interface that the netCDF formats use: its codes and types,
// and its functions, which are loaded with the library when a netCDF file is first opened, so
// that a process that opens none maps nothing of the library and of what it brings along (HDF5,
// the network and security libraries).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace dorax {

using NcType = int;  // nc_type: an external data type, the type code of the file format too

constexpr int kNcNoError = 0;            // NC_NOERR: a function's answer when it succeeded
constexpr int kNcNoWrite = 0x0000;       // NC_NOWRITE: the open mode for reading
constexpr int kNcClobber = 0x0000;       // NC_CLOBBER: the create mode that replaces a file
constexpr int kNcGlobal = -1;            // NC_GLOBAL: the variable id of the global attributes
constexpr std::size_t kNcUnlimited = 0;  // NC_UNLIMITED: the length of the record dimension

constexpr NcType kNcNat = 0;      // NC_NAT: no type
constexpr NcType kNcByte = 1;     // NC_BYTE: signed 8-bit integer
constexpr NcType kNcChar = 2;     // NC_CHAR: 8-bit character
constexpr NcType kNcShort = 3;    // NC_SHORT: 16-bit integer
constexpr NcType kNcInt = 4;      // NC_INT: 32-bit integer
constexpr NcType kNcFloat = 5;    // NC_FLOAT: 32-bit floating point
constexpr NcType kNcDouble = 6;   // NC_DOUBLE: 64-bit floating point
constexpr NcType kNcUbyte = 7;    // NC_UBYTE: unsigned 8-bit integer
constexpr NcType kNcUshort = 8;   // NC_USHORT: unsigned 16-bit integer
constexpr NcType kNcUint = 9;     // NC_UINT: unsigned 32-bit integer
constexpr NcType kNcInt64 = 10;   // NC_INT64: 64-bit integer
constexpr NcType kNcUint64 = 11;  // NC_UINT64: unsigned 64-bit integer

// The library's default fill values, which stand for values never written.
constexpr short kNcFillShort = -32767;                    // NC_FILL_SHORT
constexpr int kNcFillInt = -2147483647;                   // NC_FILL_INT
constexpr float kNcFillFloat = 9.9692099683868690e+36f;   // NC_FILL_FLOAT
constexpr double kNcFillDouble = 9.9692099683868690e+36;  // NC_FILL_DOUBLE

// The library's functions that the formats call, under their own names and with their declared
// types.
struct NetCdfFunctions {
  int (*nc_open)(const char* path, int mode, int* ncidp);
  int (*nc_create)(const char* path, int cmode, int* ncidp);
  int (*nc_close)(int ncid);
  int (*nc_enddef)(int ncid);
  int (*nc_inq)(int ncid, int* ndimsp, int* nvarsp, int* nattsp, int* unlimdimidp);
  int (*nc_inq_dimid)(int ncid, const char* name, int* idp);
  int (*nc_inq_dimlen)(int ncid, int dimid, std::size_t* lenp);
  int (*nc_inq_varid)(int ncid, const char* name, int* varidp);
  int (*nc_inq_var)(int ncid, int varid, char* name, NcType* xtypep, int* ndimsp, int* dimidsp,
                    int* nattsp);
  int (*nc_inq_vardimid)(int ncid, int varid, int* dimidsp);
  int (*nc_inq_att)(int ncid, int varid, const char* name, NcType* xtypep, std::size_t* lenp);
  int (*nc_get_att_text)(int ncid, int varid, const char* name, char* ip);
  int (*nc_get_att_short)(int ncid, int varid, const char* name, short* ip);
  int (*nc_get_att_float)(int ncid, int varid, const char* name, float* ip);
  int (*nc_get_att_double)(int ncid, int varid, const char* name, double* ip);
  int (*nc_get_var_double)(int ncid, int varid, double* ip);
  int (*nc_get_var1_double)(int ncid, int varid, const std::size_t* indexp, double* ip);
  int (*nc_get_var1_float)(int ncid, int varid, const std::size_t* indexp, float* ip);
  int (*nc_get_var1_text)(int ncid, int varid, const std::size_t* indexp, char* ip);
  int (*nc_get_vara_double)(int ncid, int varid, const std::size_t* startp,
                            const std::size_t* countp, double* ip);
  int (*nc_get_vara_int)(int ncid, int varid, const std::size_t* startp, const std::size_t* countp,
                         int* ip);
  int (*nc_get_vara_uchar)(int ncid, int varid, const std::size_t* startp,
                           const std::size_t* countp, unsigned char* ip);
  int (*nc_def_dim)(int ncid, const char* name, std::size_t len, int* idp);
  int (*nc_def_var)(int ncid, const char* name, NcType xtype, int ndims, const int* dimidsp,
                    int* varidp);
  int (*nc_put_att_text)(int ncid, int varid, const char* name, std::size_t len, const char* op);
  int (*nc_put_att_double)(int ncid, int varid, const char* name, NcType xtype, std::size_t len,
                           const double* op);
  int (*nc_put_att_int)(int ncid, int varid, const char* name, NcType xtype, std::size_t len,
                        const int* op);
  int (*nc_put_var_text)(int ncid, int varid, const char* op);
  int (*nc_put_var_float)(int ncid, int varid, const float* op);
  int (*nc_put_vara_double)(int ncid, int varid, const std::size_t* startp,
                            const std::size_t* countp, const double* op);
  int (*nc_put_vara_float)(int ncid, int varid, const std::size_t* startp,
                           const std::size_t* countp, const float* op);
  int (*nc_put_vara_int)(int ncid, int varid, const std::size_t* startp, const std::size_t* countp,
                         const int* op);
  int (*nc_put_vara_short)(int ncid, int varid, const std::size_t* startp,
                           const std::size_t* countp, const short* op);
};

// Loads the shared object `file_name` and fills `functions` from it: true, or false with the
// loader's reason in `error` (the library cannot be loaded, or lacks one of the functions); then
// `functions` is left as it was and the library is unloaded again.
bool LoadNetCdfFunctions(std::string_view file_name, NetCdfFunctions& functions,
                         std::string& error);

// The functions of the netCDF library the data-file library was built with, loaded on the first
// call and kept until the process ends. Null when it cannot be loaded, and NetCdfLoadError() says
// why; a later call tries again. Every netCDF id comes from a file that these functions opened,
// so code that holds one calls them without asking again.
const NetCdfFunctions* NetCdf();

// Why the last load of the netCDF library failed.
std::string NetCdfLoadError();

}  // namespace dorax
