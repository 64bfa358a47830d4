
const api = sumgridApi(await createSumgridWasm());

export const solve = api.solve;
export const count = api.count;
export const all = api.all;
export const grade = api.grade;
export const explain = api.explain;
export const hint = api.hint;
export const generate = api.generate;
export { SumgridError };
